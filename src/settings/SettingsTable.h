#pragma once
// The station's settings file: one hundred numbered values in DB_DATA (keys
// DATA000 ... DATA099) and eight paths in DB_INFO (the seven of the station and the journal file). This
// header holds what does not depend on the screens: key names, the check of each number, the text of the
// failure box and the default paths. The station and the reprocessing tool use the same functions.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/SpectrumLayout.h"
#include "settings/ProfileDocument.h"

namespace Lumedra {

inline constexpr int kSettingCount = 100;
using SettingValues = std::array<std::string, kSettingCount>;
using SettingFlags = std::array<bool, kSettingCount>;

inline constexpr std::string_view kSettingsFileName = "Tavrilo.ini";
inline constexpr std::string_view kDataSection = "DB_DATA";
inline constexpr std::string_view kInfoSection = "DB_INFO";
// The results journal when DB_JOURNAL_FILE is missing or empty; a relative
// path is taken beside the program.
inline constexpr std::string_view kJournalFileDefault = "Tavrilo-journal.sqlite";
// A missing DATA key reads as this.
inline constexpr std::string_view kMissingSetting = "0";

enum class SettingCheck { None, Integer, Decimal, Boolean };

// What a setting feeds in the station: one input field, flag, switch or
// variable each (the station maps each to its member in one place).
// clang-format off
enum class SettingTarget : unsigned char {
    None,  // parsed or kept, fed to nothing
    ChannelCount, WaveStart, WaveEnd, Timer, GraphClear, Derivative, FileSave,
    Smoothing, Segment, SampleOffset, DispGraph, YUpper, YLower, Sum, Remove, SerialPort, RsWait,
    CalLow, CalHigh, ParaTimeDefault, RsSendSt, RsSendSl, MeasureMaxNum, AutoMeasureWait,
    JudgeFormula, Marker, Grid, Latest, Monitor,
    GraphWaveLower, GraphWaveUpper, GraphXInterval, Graph1YLower, Graph1YUpper, Graph1YInterval, Graph2YInterval,
    GateWlPulseCoef, GateBaseLwl, GateBaseSwl, GateLwl, GateSwl, GateIntervalStep, MotorSpeed,
    SumCalc, Barcode,
    WhiteFile, DarkFile, WLAxisFile, CalcFile, WaveErrorFile, WaveOkFile, SaveFolder, JournalFile,
    FileSaveOne, DebugButton, AdvancedButton,
};
// clang-format on

// How a value is applied at start.
enum class SettingRead : unsigned char {
    Ignored,            // not applied
    Text,               // the value as it stands
    TextOrStandard,     // the text "0" means "not set" and becomes the standard (also in PstrIni)
    OnUnlessFalse,      // on unless exactly "False" (so "0" means on)
    OnlyIfTrue,         // on only if exactly "True"
    OnlyIfZero,         // on only if exactly "0"
    Off,                // always starts off, whatever the value
    Integer,            // parsed
    IntegerOrStandard,  // parsed; 0 means "not set" and becomes the standard
    IntegerFrom0To9,    // parsed and limited to 0 ... 9
    Decimal,            // parsed
    Path,               // a DB_INFO path, its default when the key is missing
};

// What is stored at the orderly exit.
enum class SettingWrite : unsigned char {
    AsRead,    // the value read at start, unchanged
    Text,      // the text of the field (or label, or path variable)
    Flag,      // "True" or "False"
    ZeroIfOn,  // "0" when on, else "1"
    Integer,   // the variable (or selected index) in plain decimal
    Standard,  // always the row's standard text
};

// What a missing key reads as.
enum class SettingDefault : unsigned char { Zero, FilePath, SaveFolder, JournalFile, None };

struct SettingRow {
    int number;  // settings number of DB_DATA; -1 for a DB_INFO path
    std::string_view key;
    SettingCheck check;  // the kind the check holds the value to
    SettingDefault missing;
    SettingTarget target;
    SettingRead read;
    SettingWrite write;
    std::string_view standard = {};  // for the "OrStandard" and "Standard" rules
};

// Every setting that feeds something, in the order it is applied at start;
// numbers not listed feed nothing, have no check and are written back as
// read. The DB_INFO rows stand in the order their keys are written.
inline constexpr SettingRow kSettingsTable[] = {
    // clang-format off
    {26, "DATA026", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::ChannelCount, SettingRead::Text, SettingWrite::Text},
    {27, "DATA027", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::WaveStart, SettingRead::Text, SettingWrite::Text},
    {28, "DATA028", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::WaveEnd, SettingRead::Text, SettingWrite::Text},
    {11, "DATA011", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::Timer, SettingRead::Text, SettingWrite::Text},
    {12, "DATA012", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::GraphClear, SettingRead::OnUnlessFalse, SettingWrite::Flag},
    {13, "DATA013", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::Derivative, SettingRead::OnlyIfZero, SettingWrite::ZeroIfOn},
    {15, "DATA015", SettingCheck::None, SettingDefault::Zero, SettingTarget::FileSave, SettingRead::Off, SettingWrite::Flag},
    {16, "DATA016", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::Smoothing, SettingRead::Text, SettingWrite::Text},
    {17, "DATA017", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::Segment, SettingRead::Text, SettingWrite::Text},
    {18, "DATA018", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::SampleOffset, SettingRead::Text, SettingWrite::Text},
    {19, "DATA019", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::DispGraph, SettingRead::OnUnlessFalse, SettingWrite::Flag},
    {20, "DATA020", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::YUpper, SettingRead::Text, SettingWrite::Text},
    {21, "DATA021", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::YLower, SettingRead::Text, SettingWrite::Text},
    {22, "DATA022", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::Sum, SettingRead::Text, SettingWrite::Text},
    {23, "DATA023", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::Remove, SettingRead::Text, SettingWrite::Text},
    {24, "DATA024", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::SerialPort, SettingRead::Integer, SettingWrite::Integer},
    {25, "DATA025", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::RsWait, SettingRead::Text, SettingWrite::Text},
    {30, "DATA030", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::CalLow, SettingRead::Text, SettingWrite::Text},
    {31, "DATA031", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::CalHigh, SettingRead::Text, SettingWrite::Text},
    {36, "DATA036", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::ParaTimeDefault, SettingRead::Text, SettingWrite::Text},
    {37, "DATA037", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::RsSendSt, SettingRead::Text, SettingWrite::Text},
    {38, "DATA038", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::RsSendSl, SettingRead::Text, SettingWrite::Text},
    {39, "DATA039", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::MeasureMaxNum, SettingRead::Text, SettingWrite::Text},
    {40, "DATA040", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::AutoMeasureWait, SettingRead::Text, SettingWrite::Text},
    {44, "DATA044", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::JudgeFormula, SettingRead::OnlyIfTrue, SettingWrite::Flag},
    {45, "DATA045", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::Marker, SettingRead::OnlyIfTrue, SettingWrite::Flag},
    {46, "DATA046", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::Grid, SettingRead::OnUnlessFalse, SettingWrite::Flag},
    {47, "DATA047", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::Latest, SettingRead::OnlyIfTrue, SettingWrite::Flag},
    {48, "DATA048", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::Monitor, SettingRead::OnlyIfTrue, SettingWrite::Flag},
    {49, "DATA049", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::GraphWaveLower, SettingRead::Decimal, SettingWrite::AsRead},
    {50, "DATA050", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::GraphWaveUpper, SettingRead::Decimal, SettingWrite::AsRead},
    {51, "DATA051", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::GraphXInterval, SettingRead::Decimal, SettingWrite::AsRead},
    {52, "DATA052", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::Graph1YLower, SettingRead::Decimal, SettingWrite::AsRead},
    {53, "DATA053", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::Graph1YUpper, SettingRead::Decimal, SettingWrite::AsRead},
    {54, "DATA054", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::Graph1YInterval, SettingRead::Decimal, SettingWrite::AsRead},
    {55, "DATA055", SettingCheck::Decimal, SettingDefault::Zero, SettingTarget::Graph2YInterval, SettingRead::Decimal, SettingWrite::AsRead},
    {56, "DATA056", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::GateWlPulseCoef, SettingRead::IntegerOrStandard, SettingWrite::Integer, "10"},
    {57, "DATA057", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::GateBaseLwl, SettingRead::IntegerOrStandard, SettingWrite::Integer, "500"},
    {58, "DATA058", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::GateBaseSwl, SettingRead::IntegerOrStandard, SettingWrite::Integer, "300"},
    {59, "DATA059", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::None, SettingRead::Ignored, SettingWrite::Standard, "1"},
    {60, "DATA060", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::GateLwl, SettingRead::TextOrStandard, SettingWrite::Text, "500"},
    {61, "DATA061", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::GateSwl, SettingRead::TextOrStandard, SettingWrite::Text, "300"},
    {62, "DATA062", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::GateIntervalStep, SettingRead::TextOrStandard, SettingWrite::Text, "10"},
    {63, "DATA063", SettingCheck::Integer, SettingDefault::Zero, SettingTarget::MotorSpeed, SettingRead::IntegerFrom0To9, SettingWrite::Integer},
    {35, "DATA035", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::SumCalc, SettingRead::OnUnlessFalse, SettingWrite::Flag},
    {29, "DATA029", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::Barcode, SettingRead::OnUnlessFalse, SettingWrite::Flag},
    {-1, "DB_WHITE_FILE", SettingCheck::None, SettingDefault::FilePath, SettingTarget::WhiteFile, SettingRead::Path, SettingWrite::Text},
    {-1, "DB_DARK_FILE", SettingCheck::None, SettingDefault::FilePath, SettingTarget::DarkFile, SettingRead::Path, SettingWrite::Text},
    {-1, "DB_WL_AXIS_FILE", SettingCheck::None, SettingDefault::None, SettingTarget::WLAxisFile, SettingRead::Ignored, SettingWrite::Text},
    {-1, "DB_CALC_FILE", SettingCheck::None, SettingDefault::FilePath, SettingTarget::CalcFile, SettingRead::Path, SettingWrite::Text},
    {-1, "DB_WAVE_ERROR_FILE", SettingCheck::None, SettingDefault::FilePath, SettingTarget::WaveErrorFile, SettingRead::Path, SettingWrite::Text},
    {-1, "DB_WAVE_OK_FILE", SettingCheck::None, SettingDefault::FilePath, SettingTarget::WaveOkFile, SettingRead::Path, SettingWrite::Text},
    {-1, "DB_SAVE_FOLDER", SettingCheck::None, SettingDefault::SaveFolder, SettingTarget::SaveFolder, SettingRead::Path, SettingWrite::Text},
    {-1, "DB_JOURNAL_FILE", SettingCheck::None, SettingDefault::JournalFile, SettingTarget::JournalFile, SettingRead::Path, SettingWrite::Text},
    {41, "DATA041", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::FileSaveOne, SettingRead::OnlyIfTrue, SettingWrite::Flag},
    {42, "DATA042", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::DebugButton, SettingRead::OnlyIfTrue, SettingWrite::Flag},
    {43, "DATA043", SettingCheck::Boolean, SettingDefault::Zero, SettingTarget::AdvancedButton, SettingRead::OnlyIfTrue, SettingWrite::Flag},
    // clang-format on
};

constexpr bool isInfoRow(const SettingRow& row) { return row.number < 0; }

// The row of a target (each target has exactly one), found while compiling.
consteval std::size_t settingIndex(SettingTarget target) {
    std::size_t i = 0;
    while (kSettingsTable[i].target != target) ++i;  // a target without a row reads past the end: no build
    return i;
}
consteval const SettingRow& settingRow(SettingTarget target) { return kSettingsTable[settingIndex(target)]; }
consteval int settingNumber(SettingTarget target) { return settingRow(target).number; }
// The row of a settings number, or null for a number that feeds nothing.
const SettingRow* settingRowOf(int number);

// Settings numbers with a meaning beyond their row.
inline constexpr int kChannelCountSetting = settingNumber(SettingTarget::ChannelCount);  // CH_MAX
inline constexpr int kSerialPortSetting = settingNumber(SettingTarget::SerialPort);      // "n/a", "COM1" ...
inline constexpr int kSerialPortEntries = 31;
// The uniform wavelength axis of the start, in nm.
inline constexpr int kWaveStartSetting = settingNumber(SettingTarget::WaveStart);
inline constexpr int kWaveEndSetting = settingNumber(SettingTarget::WaveEnd);

// DB_INFO keys in the order they are written.
inline constexpr auto kInfoKeys = [] {
    std::array<std::string_view, 8> keys{};
    std::size_t k = 0;
    for (const SettingRow& row : kSettingsTable)
        if (isInfoRow(row)) keys[k++] = row.key;
    return keys;
}();

// "DATA" and the number in three digits: settingKey(7) == "DATA007".
std::string settingKey(int number);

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

// A value applied by its row's read rule (the value has passed its check).
std::string settingText(const SettingRow& row, std::string_view value);  // Text, TextOrStandard
bool settingFlag(const SettingRow& row, std::string_view value);         // the on/off rules
int settingInteger(const SettingRow& row, std::string_view value);       // the integer rules
double settingDecimal(std::string_view value);
// A flag as its row's write rule stores it.
std::string writtenFlag(const SettingRow& row, bool on);

// Defaults of the DB_INFO paths when a key is missing: the reference,
// formula and sound files, and the save folder. On Windows "C:\" and
// "C:\VALTOREN\DATA\"; elsewhere the user's home folder and
// "<home>/VALTOREN/DATA/".
struct DefaultPaths {
    std::string file;
    std::string saveFolder;
};
DefaultPaths defaultPaths();

// What a missing key of the row reads as.
std::string settingDefault(const SettingRow& row);
// A DB_INFO path of a settings document, its default when missing, cut to
// what the 1024-character buffer holds.
std::string readInfoPath(const ProfileDocument& document, const SettingRow& row);

// Why a settings file that is no text cannot be used, in the words of the
// settings error box.
std::string settingsTextErrorText(const std::string& reason);

}  // namespace Lumedra
