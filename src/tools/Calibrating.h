#pragma once
// The calibration builder: from S files of samples whose property the
// laboratory knows, the formula file the station loads, a report and its
// pictures.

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
    DerivativeChoice derivative = DerivativeChoice::Better;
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
// unfit samples; nothing is written then), 2 on a usage, settings or
// reference-spectrum error. The report goes to `out`, messages to `err`.
int runCalibrate(const std::vector<std::string>& args, const std::string& toolFolder, std::ostream& out,
                 std::ostream& err);

}  // namespace Lumedra
