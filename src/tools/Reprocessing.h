#pragma once
// Re-evaluation of saved S files outside the station: every row's count
// spectrum is evaluated again with the references, widths, formula and
// limits of a settings file, and the results are written as one new file set,
// through the same readers, evaluation and writers as the station.

#include <array>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/StationClock.h"
#include "files/DataFileSet.h"
#include "processing/CalibrationFormula.h"
#include "processing/SpectrumEvaluation.h"

namespace Lumedra {

struct ReprocessArgs {
    std::string settings;  // empty: Tavrilo.ini beside the tool
    std::optional<std::string> white, dark, formula;
    std::string outDir;
    std::optional<std::string> name;  // the set's common name; default the timestamp name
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

// What the settings give the re-evaluation.
struct ReprocessSettings {
    int channels = 0;                        // 26
    std::string smoothingText, segmentText;  // 16, 17 as written in the file
    double smoothing = 0.0, segment = 0.0;
    bool firstDerivative = true;                   // 13 == "0"
    double low = 0.0, high = 0.0;                  // 30, 31
    bool largerIsBetter = false;                   // 44
    std::string whitePath, darkPath, formulaPath;  // DB_INFO
};
// Empty on success, else why the settings cannot be used (the failing
// numbers when the check fails).
std::optional<std::string> loadReprocessSettings(const std::string& iniPath, ReprocessSettings& out);

struct FileReport {
    std::string path;
    int rows = 0;
    bool opened = false;    // the file and its wavelength line were read
    bool complete = false;  // read to its end
    std::string message;    // why it stopped early or could not be read
};

class Reprocessor {
public:
    // Messages of the kind the station shows in its log box go to `log`.
    Reprocessor(const ReprocessSettings& settings, DataFileSink& sink, const std::string& outDir,
                const std::string& name, const std::string& dateTime, std::ostream& log);

    // As the station loads them at start-up: both rows through one work
    // array, the copy made even after a failure; a formula file that loads
    // fills the formula and selects its derivative.
    void loadReferences(const std::string& white, const std::string& dark);
    void loadFormula(const std::string& path);

    // The file read once: axis from its wavelength line, rows from line 2 on
    // up to the end or the first malformed row. The set's headers come from
    // the first file that can be read.
    FileReport processFile(const std::string& path);
    // Writes what is still buffered; true when every write succeeded.
    bool finish();

private:
    // Rows evaluated (in order, one at a time, as the station does) and not
    // yet written. Their text is made on all cores at once, then written in
    // order: turning doubles into text is most of the work.
    struct RowBlock {
        int size = 0;
        std::vector<RowLead> leads;
        std::vector<int> counts;
        std::vector<double> absorbance, first, second;
    };
    double evaluate(const WavelengthRange& range);
    void reportOnce(const std::string& message);
    void keepRow(const RowLead& lead);
    void formatRows(int from, int to, std::array<std::string, 5>& out) const;
    void writeBlock();

    ReprocessSettings settings_;
    FileSetWriter writer_;
    DataFileSink& sink_;
    std::string dateTime_;
    std::ostream& log_;
    Formula formula_;
    bool whiteOk_ = false, darkOk_ = false, headersWritten_ = false, writeFailed_ = false;
    std::int32_t counter_ = 0;
    std::array<int, kSpectrumSlots> work_{}, white_{}, dark_{}, counts_{};
    std::array<double, kSpectrumSlots> axis_{}, absorbance_{}, smoothed_{}, first_{}, second_{};
    RowBlock block_;
    std::vector<std::array<std::string, 5>> pieces_;  // per thread: S, A, D1_, D2_, C
    std::set<std::string> reported_;
};

// The whole tool: 0 when every S file was read to its end, 1 when one
// stopped early or could not be read (or an output file could not be
// written), 2 on a usage or settings error.
int runReprocess(const std::vector<std::string>& args, const std::string& toolFolder,
                 const LocalDateTime& now, std::ostream& out, std::ostream& err);

}  // namespace Lumedra
