#include "settings/SettingsTable.h"

#include <cstdlib>

#include "processing/NumberFormat.h"

namespace Lumedra {

std::string settingKey(int number) {
    std::string digits = std::to_string(number);
    return "DATA" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

SettingCheck settingCheck(int n) {
    auto in = [n](int lo, int hi) { return n >= lo && n <= hi; };
    if (n == 11 || n == 13 || n == 18 || in(22, 26) || in(36, 40) || in(56, 63)) return SettingCheck::Integer;
    if (n == 16 || n == 17 || n == 20 || n == 21 || n == 27 || n == 28 || n == 30 || n == 31 || in(49, 55))
        return SettingCheck::Decimal;
    if (n == 12 || n == 19 || n == 29 || n == 35 || in(41, 48)) return SettingCheck::Boolean;
    return SettingCheck::None;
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
    auto channels = parseInt32(values[kChannelCountSetting]);
    if (channels && (*channels < 0 || *channels > kMaxChannelCount)) flags[kChannelCountSetting] = false;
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

bool settingOnUnlessFalse(std::string_view value) { return value != "False"; }

bool settingOnlyIfTrue(std::string_view value) { return value == "True"; }

DefaultPaths defaultPaths() {
#ifdef _WIN32
    return {"C:\\", "C:\\VALTOREN\\DATA\\"};
#else
    const char* env = std::getenv("HOME");
    std::string home = (env && *env) ? env : "/";
    if (home.back() != '/') home += '/';
    return {home, home + "VALTOREN/DATA/"};
#endif
}

}  // namespace Lumedra
