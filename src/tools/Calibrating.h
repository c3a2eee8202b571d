#pragma once
// The calibration builder: from S files of samples whose property the
// laboratory knows, the formula file the station loads, the settings file
// whose widths it needs, a report and its pictures.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace Lumedra {

enum class DerivativeChoice { First, Second, Better };

struct CalibrateArgs {
    std::string settings;  // empty: Tavrilo.ini beside the tool
    std::optional<std::string> white, dark;
    std::string reference;
    std::string outDir;
    int terms = 6;
    bool exactTerms = false;  // --terms given: exactly that many
    DerivativeChoice derivative = DerivativeChoice::Better;
    // Smoothing and segment widths (nm) to choose from; empty: a list around the settings' own.
    std::vector<std::pair<std::string, std::string>> widths;
    int repeats = 10;    // of the double cross-validation; 0 skips it
    bool force = false;  // replace an existing output folder
    std::vector<std::string> validate;
    std::vector<std::string> sFiles;
};

struct ParsedCalibrateArgs {
    bool ok = false;
    bool help = false;
    std::string error;
    CalibrateArgs args;
};
ParsedCalibrateArgs parseCalibrateArgs(const std::vector<std::string>& args);
extern const char* const kCalibrateUsage;

// The whole tool: 0 when the formula was built, 1 when the samples give no
// formula (an S file not read to its end, bad reference values, too few or
// unfit samples), 2 on a usage, settings, width or reference-spectrum error
// or an output folder that exists (without --force). Nothing is written
// unless every output is. The report goes to `out`, messages to `err`, one
// line each; `date` goes into the report.
int runCalibrate(const std::vector<std::string>& args, const std::string& toolFolder, std::ostream& out,
                 std::ostream& err, const std::string& date = {});

}  // namespace Lumedra
