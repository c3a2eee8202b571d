#pragma once
// The language the headless tools' mains choose, for a test that drives a
// tool's run: English while the test runs, the station's Japanese after it.

#include "base/Wording.h"

namespace Lumedra::test {

struct SpeaksLikeATool {
    SpeaksLikeATool() { setMessageLanguage(Language::English); }
    ~SpeaksLikeATool() { setMessageLanguage(Language::Japanese); }
    SpeaksLikeATool(const SpeaksLikeATool&) = delete;
    SpeaksLikeATool& operator=(const SpeaksLikeATool&) = delete;
};

}  // namespace Lumedra::test
