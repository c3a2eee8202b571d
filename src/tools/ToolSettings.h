#pragma once
// The settings file as both headless tools read it: the channel count, the
// widths, the derivative, the judgement limits and the reference and formula
// files, checked as the station checks them.

#include <optional>
#include <string>

namespace Lumedra {

struct ToolSettings {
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
std::optional<std::string> loadToolSettings(const std::string& iniPath, ToolSettings& out);

}  // namespace Lumedra
