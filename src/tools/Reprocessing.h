#pragma once
// Re-evaluation of saved S files outside the station: every row's count
// spectrum is evaluated again with the references, widths, formula and
// limits of a settings file, and the results are written as one new file set,
// through the same readers, evaluation and writers as the station.

#include <array>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/StationClock.h"
#include "files/DataFileSet.h"
#include "files/SavedData.h"
#include "processing/ProcessingProvenance.h"
#include "processing/RecordEvaluation.h"
#include "tools/SetInputs.h"
#include "tools/ToolSettings.h"

namespace Lumedra {

struct ReprocessArgs {
    std::string settings;  // empty: Tavrilo.ini beside the tool
    std::optional<std::string> white, dark, formula;
    std::string outDir;
    std::optional<std::string> name;  // the set's common name; default the timestamp name
    int jobs = 0;                     // threads evaluating rows; 0: one per core
    bool append = false;              // add to an existing set instead of refusing it
    bool ignoreProvenance = false;    // apply a formula made for other processing
    std::vector<std::string> sFiles;
};

struct ParsedArgs {
    bool ok = false;
    bool help = false;
    std::string error;
    ReprocessArgs args;
};
ParsedArgs parseReprocessArgs(const std::vector<std::string>& args);
extern const char* const kReprocessUsage;

// Consecutive rows of one file without an estimate, for the same reason.
struct UnevaluatedRows {
    int first = 0, last = 0;  // measurement rows of the file, the first is 1
    std::string reason;
};

// A row estimated by extrapolation: outside the formula's range of validity.
struct RowOutside {
    int row = 0;       // measurement row of the file, the first is 1
    std::string what;  // which terms and the leverage, with their values and bounds
};

struct FileReport {
    std::string path;
    int rows = 0;
    bool opened = false;      // the file and its wavelength line were read
    bool complete = false;    // read to its end
    bool refused = false;     // its axis or channel count does not fit the set: nothing written
    bool provenance = false;  // refused: the formula was made for another axis; nothing written at all
    std::string message;      // why it stopped early, was refused or could not be read
    std::vector<UnevaluatedRows> unevaluated;
    std::vector<RowOutside> outside;  // their estimates stand
};

// Files and rows done, rate and time left, on one line redrawn in place.
class ProgressLine {
public:
    ProgressLine(std::ostream& out, int files, std::uintmax_t totalBytes);
    // `bytesDone` counts the files done and the part of the current one.
    void update(int filesDone, long long rows, std::uintmax_t bytesDone);
    void finish(int filesDone, long long rows);
    // Erases the line, so that a result line starts at the left; the next
    // update draws it again.
    void clear();

private:
    void draw(int filesDone, long long rows, double left);

    std::ostream& out_;
    int files_;
    std::uintmax_t totalBytes_;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
};

class Reprocessor {
public:
    // Messages of the kind the station shows in its log box go to `log`.
    // `jobs` threads evaluate and write the rows (0: one per core); the
    // bytes written are the same for any number. `sink` is called from
    // several threads at once, never two at once for one file.
    Reprocessor(const ToolSettings& settings, DataFileSink& sink, const std::string& outDir,
                const std::string& name, const std::string& dateTime, std::ostream& log, int jobs = 0);

    // As the station loads them at start-up: both rows through one work
    // array, the copy made even after a failure; a formula file that loads
    // fills the formula and selects its derivative.
    void loadReferences(const std::string& white, const std::string& dark);
    // False when the file gives no formula to evaluate (not read, too
    // short, a line too short): no row would get an estimate.
    bool loadFormula(const std::string& path);
    // What the loaded formula was made for and the settings (and, given,
    // the set's axis) differ in; empty when they agree or it records nothing.
    std::vector<ProvenanceDifference> provenanceDifferences(const std::optional<WavelengthRange>& axis) const;
    // From here on the first S file's axis is checked against the formula's
    // before anything is written.
    void checkAxisProvenance() { checkAxis_ = true; }

    // The file read once: axis from its wavelength line, rows from line 2 on
    // up to the end or the first malformed row. The set's headers and axis
    // come from the first file that can be read; a file with another axis or
    // channel count is refused whole.
    FileReport processFile(const std::string& path, ProgressLine* progress = nullptr, int filesDone = 0,
                           std::uintmax_t bytesBefore = 0);
    // True when every write succeeded.
    bool finish() const { return !writeFailed_; }

private:
    struct Worker;   // one thread's rows, arrays and text
    struct FileRun;  // what the threads working on one file share
    // Takes chunks of rows until none is left, writing each to every data
    // file in its turn there.
    void work(FileRun& run, Worker& worker);
    // A chunk's rows counted into the report (at its turn at the first file).
    void takeOutcome(FileRun& run, const Worker& worker, int chunk, int to);
    void evaluateRows(const SavedDataFile& file, int from, int to, const WavelengthRange& range,
                      Worker& worker) const;
    // What of a row's terms and leverage lies outside the formula's range
    // of validity; none when it lies inside or the formula records no range.
    std::optional<std::string> outsideValidity(const EvaluationSettings& evaluation,
                                               std::span<const double> first,
                                               std::span<const double> second) const;
    void writeHeaders();
    void reportOnce(const std::string& message);

    ToolSettings settings_;
    FileSetWriter writer_;
    DataFileSink& sink_;
    std::string dateTime_;
    std::ostream& log_;
    int jobs_;
    EvaluationSettings evaluation_;
    bool headersWritten_ = false, writeFailed_ = false;
    std::int32_t counter_ = 0;
    ReferencePair references_;
    std::array<double, kSpectrumSlots> axis_{};
    std::optional<SavedAxis> setAxis_;
    std::set<std::string> reported_;
    FormulaProvenance provenance_;
    std::string formulaPath_;
    bool checkAxis_ = false;
};

// A formula made for other processing, on one line naming both values of each difference.
std::string provenanceText(const std::string& formulaPath,
                           const std::vector<ProvenanceDifference>& differences);

// The whole tool. Exit codes: 0 every row of every file evaluated and
// written; 1 a file stopped early, could not be read or was refused, no row
// at all was read, or an output file could not be written; 2 a usage or
// settings error, a formula file that gives no formula, a formula made for
// other processing than the settings and the S files give (without
// --ignore-provenance), or an output file that exists (without --append) or
// is one of the inputs, before anything is written; 3 every file read and
// written, but rows without an estimate (1 wins when both apply).
// `progress` (the terminal, when stderr is one) gets the progress line.
int runReprocess(const std::vector<std::string>& args, const std::string& toolFolder,
                 const LocalDateTime& now, std::ostream& out, std::ostream& err,
                 std::ostream* progress = nullptr);

inline constexpr int kExitRowsWithoutEstimate = 3;

}  // namespace Lumedra
