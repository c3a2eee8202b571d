#pragma once
// The station's settings file: one hundred numbered values in DB_DATA (keys
// DATA000 ... DATA099) and seven paths in DB_INFO. This header holds what
// does not depend on the screens: key names, the check of each number, the
// text of the failure box and the default paths. The station and the
// reprocessing tool use the same functions.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ProfileDocument.h"

namespace Lumedra {

inline constexpr int kSettingCount = 100;
using SettingValues = std::array<std::string, kSettingCount>;
using SettingFlags = std::array<bool, kSettingCount>;

inline constexpr std::string_view kSettingsFileName = "Tavrilo.ini";
inline constexpr std::string_view kDataSection = "DB_DATA";
inline constexpr std::string_view kInfoSection = "DB_INFO";
// A missing DATA key reads as this.
inline constexpr std::string_view kMissingSetting = "0";

// DB_INFO keys in the order they are written.
inline constexpr std::array<std::string_view, 7> kInfoKeys = {
    "DB_WHITE_FILE",      "DB_DARK_FILE",    "DB_WL_AXIS_FILE", "DB_CALC_FILE",
    "DB_WAVE_ERROR_FILE", "DB_WAVE_OK_FILE", "DB_SAVE_FOLDER"};

// Settings numbers with a meaning beyond their check.
inline constexpr int kSerialPortSetting = 24;  // index into "n/a", "COM1" ... "COM30"
inline constexpr int kSerialPortEntries = 31;
inline constexpr int kChannelCountSetting = 26;  // CH_MAX
inline constexpr int kMaxChannelCount = 2048;    // slots of the spectrum arrays

// "DATA" and the number in three digits: settingKey(7) == "DATA007".
std::string settingKey(int number);

enum class SettingCheck { None, Integer, Decimal, Boolean };
SettingCheck settingCheck(int number);

// A signed 32-bit integer with optional blanks and sign.
bool checkInt(std::string_view text);
// A double: optional blanks and sign, digits, group separators, point, exponent.
bool checkDouble(std::string_view text);
// Exactly "0", "True" or "False".
bool checkBool(std::string_view text);

// Per number: passed its check. The channel count must also fit the
// spectrum arrays (0 ... 2048).
SettingFlags checkSettings(const SettingValues& values);
// The numbers whose flag is false, ascending.
std::vector<int> failingSettings(const SettingFlags& flags);
// Text of the "iniファイル記述エラー" box for the failing numbers.
std::string settingsErrorText(const std::vector<int>& failing);

// The hundred DATA values of a settings document, missing ones as "0", each
// cut to what the 1024-character buffer holds.
SettingValues readSettingValues(const ProfileDocument& document);

// Flags as the file holds them.
std::string settingFlagText(bool on);
// Default on: only the exact "False" switches off (so "0" means on).
bool settingOnUnlessFalse(std::string_view value);
// Default off: only the exact "True" switches on.
bool settingOnlyIfTrue(std::string_view value);

// Defaults of the DB_INFO paths when a key is missing: the reference,
// formula and sound files, and the save folder. On Windows "C:\" and
// "C:\VALTOREN\DATA\"; elsewhere the user's home folder and
// "<home>/VALTOREN/DATA/".
struct DefaultPaths {
    std::string file;
    std::string saveFolder;
};
DefaultPaths defaultPaths();

}  // namespace Lumedra
