#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/BarcodeEntry.h"

using namespace Lumedra;

namespace {

// One key of a scan: whether it is Enter, the field's length before it, and
// what the screen is to do.
struct KeyCase {
    bool enter;
    std::size_t length;
    bool clearField, taken, measure, refuse;
};

struct ScanCase {
    const char* what;
    bool enterHandledBefore;
    std::vector<KeyCase> keys;
};

TEST(BarcodeEntry, EnterStartsAMeasurementOnlyAfterACodeAndTheNextKeyBeginsANewOne) {
    const ScanCase cases[] = {
        {"a character goes in", false, {{false, 0, false, false, false, false}}},
        {"five characters measure", false, {{true, 5, false, true, true, false}}},
        {"four are a misread", false, {{true, 4, false, true, false, true}}},
        {"a long code measures", false, {{true, 32, false, true, true, false}}},
        {"the key after Enter empties the field",
         true,
         {{false, 7, true, false, false, false}, {false, 0, false, false, false, false}}},
        {"two Enters: the second finds an empty field",
         false,
         {{true, 6, false, true, true, false}, {true, 6, true, true, false, true}}},
        {"a misread is emptied by the next key too",
         false,
         {{true, 2, false, true, false, true}, {false, 2, true, false, false, false}}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.what);
        bool enterHandled = c.enterHandledBefore;
        BarcodeEntry entry(enterHandled);
        for (const KeyCase& k : c.keys) {
            const BarcodeKey key = entry.keyDown(k.enter, k.length);
            EXPECT_EQ(key.clearField, k.clearField);
            EXPECT_EQ(key.taken, k.taken);
            EXPECT_EQ(key.measure, k.measure);
            EXPECT_EQ(key.refuse, k.refuse);
            // Set by every Enter, whatever came of it; cleared by the next key.
            EXPECT_EQ(enterHandled, k.enter);
        }
    }
}

}  // namespace
