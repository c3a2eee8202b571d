#pragma once
// One row of the results journal: a finished measurement or a re-evaluated
// row of "データ読込", with the context a quality engineer needs to trust it
// later (which formula, which references, which limits, which unit).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lumedra {

// Where the operator was when the measurement finished.
enum class JournalScreen : unsigned char { GraphView, Inspection };
// What started it.
enum class JournalTrigger : unsigned char { Single, Continuous, Barcode, Serial, ReadBack };

// The texts the journal stores ("graph", "single", ...); nullopt for a text
// that names nothing.
std::string_view screenName(JournalScreen screen);
std::string_view triggerName(JournalTrigger trigger);
std::optional<JournalScreen> screenFromName(std::string_view name);
std::optional<JournalTrigger> triggerFromName(std::string_view name);

// The program's version as rows and reports give it.
std::string_view journalProgramVersion();

// A local time with its offset from UTC, to the millisecond.
struct JournalTime {
    std::int64_t utcMs = 0;  // milliseconds since 1970-01-01T00:00:00Z
    int offsetMinutes = 0;   // local time = UTC + offset

    std::int64_t localMs() const { return utcMs + std::int64_t{offsetMinutes} * 60'000; }
};

struct JournalEntry {
    JournalTime time;
    std::string station;  // computer name
    std::string programVersion;
    JournalScreen screen = JournalScreen::GraphView;
    JournalTrigger trigger = JournalTrigger::Single;
    std::int64_t measurementNumber = 0;  // of the run (the "Measure:" number), or the read-back row
    std::string fileSet;                 // empty when not saved
    std::int64_t fileRow = 0;            // row of the file set when saved
    std::string sourceFile;              // read back: the S file and its row (1 = first)
    std::int64_t sourceRow = 0;
    std::string barcode;
    std::optional<double> estimate;  // none: `reason` says why
    std::string reason;
    char letter = 'C';
    std::optional<double> limitLow, limitHigh;  // none: the field held no number
    bool largerIsBetter = false;
    std::string formulaFile, formulaHash;
    std::string formula;  // the formula in force: intercept, then coefficient@wavelength pairs
    int derivative = 1;   // 1 or 2
    std::string smoothing, segment;
    std::string integrationTime;  // ms, as the parameter field shows it
    int frames = 0, discarded = 0;
    bool summed = true;  // frames summed rather than replaced
    std::string whiteFile, whiteHash, darkFile, darkHash;
    std::string unitId;
};

}  // namespace Lumedra
