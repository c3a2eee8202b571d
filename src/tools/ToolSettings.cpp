/*
 * Turns a settings file into the typed values the headless tools work with. The file is loaded,
 * its values are checked as a whole, and only then are they converted, each looked up by its
 * settings number. The first problem ends the work and comes back as text, so `out` may be used
 * only when nothing is returned.
 */
#include "tools/ToolSettings.h"

#include <algorithm>

#include "base/SpectrumLayout.h"
#include "base/TextEncoding.h"
#include "files/FileAccess.h"
#include "settings/ProfileDocument.h"
#include "settings/SettingsTable.h"

namespace Lumedra {
namespace {

constexpr int kMinChannels = 2;  // the evaluation copies the last channel from the one below

// Pads to the three-digit form used in messages: 7 gives "007", 26 gives "026". The min keeps the
// unsigned subtraction from wrapping for longer numbers, which stay as they are.
std::string threeDigits(int n) {
    std::string s = std::to_string(n);
    return std::string(3 - std::min<std::size_t>(3, s.size()), '0') + s;
}

}  // namespace

std::optional<std::string> loadToolSettings(const std::string& iniPath, ToolSettings& out) {
    // Checked first: nothing may be written in another encoding.
    if (!cp932Available())
        return "this system has no CP932 (Shift-JIS) converter, so no data file can be written";
    const ProfileFile file = loadProfileFile(pathFromUtf8(iniPath));
    if (!file.exists) return "settings file '" + iniPath + "' not found";
    if (!file.error.empty()) return "settings file '" + iniPath + "': " + file.error;
    const SettingValues v = readSettingValues(file.document);
    // All failing numbers are gathered into one message, so the user can correct them in one go.
    const std::vector<int> failing = failingSettings(checkSettings(v));
    if (!failing.empty()) {
        std::string numbers;
        for (int n : failing) numbers += " " + threeDigits(n);
        return "settings file '" + iniPath + "' fails the check of [DB_DATA] numbers:" + numbers;
    }
    const auto value = [&v](const SettingRow& row) -> const std::string& { return v[row.number]; };
    constexpr const SettingRow& channels = settingRow(SettingTarget::ChannelCount);
    out.channels = settingInteger(channels, value(channels));
    // Tested apart from the general check because the evaluation's arrays have kSpectrumSlots
    // places. `out.channels` is already set when this fails.
    if (out.channels < kMinChannels || out.channels > kSpectrumSlots)
        return "settings file '" + iniPath + "': channel count (number " + threeDigits(channels.number) +
               ") " + value(channels) + " cannot be evaluated; it must lie between 2 and 2048";
    constexpr const SettingRow& smoothing = settingRow(SettingTarget::Smoothing);
    constexpr const SettingRow& segment = settingRow(SettingTarget::Segment);
    constexpr const SettingRow& derivative = settingRow(SettingTarget::Derivative);
    constexpr const SettingRow& direction = settingRow(SettingTarget::JudgeFormula);
    out.smoothingText = settingText(smoothing, value(smoothing));
    out.segmentText = settingText(segment, value(segment));
    // Converted from the texts just stored, so number and text come from the same setting.
    out.smoothing = settingDecimal(out.smoothingText);
    out.segment = settingDecimal(out.segmentText);
    out.firstDerivative = settingFlag(derivative, value(derivative));
    out.low = settingDecimal(value(settingRow(SettingTarget::CalLow)));
    out.high = settingDecimal(value(settingRow(SettingTarget::CalHigh)));
    out.largerIsBetter = settingFlag(direction, value(direction));
    // The three paths are read from the document itself, not from the checked values in `v`.
    out.whitePath = readInfoPath(file.document, settingRow(SettingTarget::WhiteFile));
    out.darkPath = readInfoPath(file.document, settingRow(SettingTarget::DarkFile));
    out.formulaPath = readInfoPath(file.document, settingRow(SettingTarget::CalcFile));
    return std::nullopt;
}

}  // namespace Lumedra
