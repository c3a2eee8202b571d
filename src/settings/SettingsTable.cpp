/*
 * Turns the texts of a settings document into checked, typed settings, with the constant table of
 * rows deciding how each number is checked, read and written. The usual path is to read the
 * hundred values, check them, and turn the false flags into the text of the error box. The
 * functions that apply a value come after that check, because they fall back to 0 or false without
 * reporting anything. Nothing is kept between calls.
 */
#include "settings/SettingsTable.h"

#include <algorithm>
#include <cstdlib>

#include "base/NumberFormat.h"

namespace Lumedra {

std::string settingKey(int number) {
    std::string digits = std::to_string(number);
    // The size is tested before the subtraction because it is unsigned: a four-digit number would
    // otherwise ask for a huge count of zeros.
    return "DATA" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

const SettingRow* settingRowOf(int number) {
    // The DB_INFO rows share the number -1, so asking for -1 gives the first of them and not null.
    for (const SettingRow& row : kSettingsTable)
        if (row.number == number) return &row;
    return nullptr;
}

SettingCheck settingCheck(int number) {
    const SettingRow* row = settingRowOf(number);
    return row ? row->check : SettingCheck::None;
}

bool checkInt(std::string_view text) { return parseInt32(text).has_value(); }

bool checkDouble(std::string_view text) { return parseDouble(text).has_value(); }

bool checkBool(std::string_view text) { return text == "0" || text == "True" || text == "False"; }

SettingFlags checkSettings(const SettingValues& values) {
    SettingFlags flags;
    for (int n = 0; n < kSettingCount; ++n) {
        const std::string& v = values[n];
        switch (settingCheck(n)) {
            case SettingCheck::Integer:
                flags[n] = checkInt(v);
                break;
            case SettingCheck::Decimal:
                flags[n] = checkDouble(v);
                break;
            case SettingCheck::Boolean:
                flags[n] = checkBool(v);
                break;
            case SettingCheck::None:
                flags[n] = true;
                break;
        }
    }
    // The integer check accepts "4096", which is too many channels for the spectrum arrays, so the
    // range needs this second look. A text that does not parse already has its false flag.
    auto channels = parseInt32(values[kChannelCountSetting]);
    if (channels && !fitsSpectrumSlots(*channels)) flags[kChannelCountSetting] = false;
    return flags;
}

std::vector<int> failingSettings(const SettingFlags& flags) {
    std::vector<int> failing;
    for (int n = 0; n < kSettingCount; ++n)
        if (!flags[n]) failing.push_back(n);
    return failing;
}

std::string settingsErrorText(const std::vector<int>& failing) {
    std::string text = "iniファイルの記述にエラーがあります。\n";
    text += "[DB_DATA]セクションの以下の番号を確認してください。\n";
    for (std::size_t i = 0; i < failing.size(); ++i) {
        // The break at i = 0 leaves a blank line under the heading; later ones start a new row
        // after ten numbers.
        if (i % 10 == 0) text += "\n";
        text += " " + settingKey(failing[i]).substr(4);
    }
    text += "\n\nアプリを終了します。";
    return text;
}

SettingValues readSettingValues(const ProfileDocument& document) {
    SettingValues values;
    for (int n = 0; n < kSettingCount; ++n)
        values[n] = document.get(kDataSection, settingKey(n), kMissingSetting);
    return values;
}

std::string settingFlagText(bool on) { return on ? "True" : "False"; }

std::string settingText(const SettingRow& row, std::string_view value) {
    // Compares the text, not the number: "0" in DATA060 becomes "500", but "00" stays as it is.
    if (row.read == SettingRead::TextOrStandard && value == "0") return std::string(row.standard);
    return std::string(value);
}

bool settingFlag(const SettingRow& row, std::string_view value) {
    switch (row.read) {
        case SettingRead::OnUnlessFalse:
            return settingOnUnlessFalse(value);
        case SettingRead::OnlyIfTrue:
            return settingOnlyIfTrue(value);
        case SettingRead::OnlyIfZero:
            return value == "0";
        default:
            return false;
    }
}

int settingInteger(const SettingRow& row, std::string_view value) {
    // The check has passed, so a failed parse cannot happen; 0 keeps it harmless.
    const int parsed = parseInt32(value).value_or(0);
    switch (row.read) {
        case SettingRead::IntegerOrStandard:
            // Compares the parsed number, so "0" and "00" in DATA056 both become 10.
            return parsed == 0 ? parseInt32(row.standard).value_or(0) : parsed;
        case SettingRead::IntegerFrom0To9:
            return std::clamp(parsed, 0, 9);
        default:
            return parsed;
    }
}

double settingDecimal(std::string_view value) { return parseDouble(value).value_or(0.0); }

std::string writtenFlag(const SettingRow& row, bool on) {
    // Mirrors the OnlyIfZero read rule: DATA013 stored as "0" comes back on, stored as "1" comes
    // back off.
    if (row.write == SettingWrite::ZeroIfOn) return on ? "0" : "1";
    return settingFlagText(on);
}

bool settingOnUnlessFalse(std::string_view value) { return value != "False"; }

bool settingOnlyIfTrue(std::string_view value) { return value == "True"; }

DefaultPaths defaultPaths() {
#ifdef _WIN32
    return {"C:\\", "C:\\VALTOREN\\DATA\\"};
#else
    const char* env = std::getenv("HOME");
    // An unset or empty HOME becomes "/", which also keeps back() below from being called on an
    // empty string.
    std::string home = (env && *env) ? env : "/";
    if (home.back() != '/') home += '/';
    return {home, home + "VALTOREN/DATA/"};
#endif
}

std::string settingDefault(const SettingRow& row) {
    switch (row.missing) {
        case SettingDefault::Zero:
            return std::string(kMissingSetting);
        case SettingDefault::FilePath:
            return defaultPaths().file;
        case SettingDefault::SaveFolder:
            return defaultPaths().saveFolder;
        case SettingDefault::JournalFile:
            return std::string(kJournalFileDefault);
        case SettingDefault::None:
            break;
    }
    return {};
}

std::string readInfoPath(const ProfileDocument& document, const SettingRow& row) {
    return document.get(kInfoSection, row.key, settingDefault(row));
}

std::string settingsTextErrorText(const std::string& reason) {
    return "iniファイルの記述にエラーがあります。\n" + reason + "\n\nアプリを終了します。";
}

}  // namespace Lumedra
