#pragma once
// What the headless tools read besides their settings, read one way for all
// of them: the white and dark references as the station loads them at
// start-up, and the S files of one set, each checked against the set's
// channel count and axis and read row by row.

#include <array>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "files/SavedData.h"
#include "processing/RecordEvaluation.h"

namespace Lumedra {

struct ReferencePair {
    std::array<int, kSpectrumSlots> white{}, dark{};
    bool whiteLoaded = false, darkLoaded = false;

    References view() const { return {white, dark, whiteLoaded, darkLoaded}; }
};

// Both rows through one work array, the copy made even after a failure;
// what fails is said in `log`, one line each.
ReferencePair loadReferencePair(const std::string& white, const std::string& dark, int channels,
                                std::ostream& log);

// Why an S file does not join the set.
struct SetFileProblem {
    std::string message;
    // Read, but its wavelength line holds another channel count than the
    // settings or its axis differs from the set's.
    bool refused = false;
};
// Opens the file into `file` and checks it against the set (no axis yet:
// the file sets it); nothing when it joins.
std::optional<SetFileProblem> openSetFile(const std::string& path, int channels,
                                          const std::optional<SavedAxis>& setAxis, SavedDataFile& file);

// Row `row` (0 the first measurement row) into `counts`: TooFewLines past
// the last row, Failed at a malformed row or one holding more channels than
// the set.
ReadOutcome readSetRow(const SavedDataFile& file, int row, int channels, std::span<int> counts);

}  // namespace Lumedra
