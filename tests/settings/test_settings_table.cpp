/*
 * Checks the settings table and the rules built on it: which texts a numbered value may hold, how
 * failing numbers are reported, and what a stored text means once it is applied. Values are
 * gathered in a SettingValues array indexed by number, checkSettings judges it, failingSettings
 * lists the numbers that failed, and settingsErrorText turns such a list into the message. The
 * table's own consistency is tested too, because the checks and conversions look their rules up by
 * number or target.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "settings/SettingsTable.h"

using namespace Lumedra;

namespace {

// A start that passes: "0" is valid for all three kinds of check, so a test only has to change the
// numbers it is about.
SettingValues allZero() {
    SettingValues v;
    v.fill("0");
    return v;
}

const std::string kHead =
    "iniファイルの記述にエラーがあります。\n"
    "[DB_DATA]セクションの以下の番号を確認してください。\n";
const std::string kTail = "\n\nアプリを終了します。";

}  // namespace

TEST(SettingsCheck, KindsAcceptExactlyTheirSyntax) {
    struct Case {
        const char* text;
        bool asInt, asDouble, asBool;
    };
    // Integers may have a sign and outer blanks but must fit 32 bits, so 2147483648 passes only as
    // a decimal. Decimals also take an exponent and group commas. A boolean is exactly "0", "True"
    // or "False": no other case, no blanks, and not "1".
    const Case cases[] = {
        {"0", true, true, true},        {"12", true, true, false},         {" -5 ", true, true, false},
        {"+7", true, true, false},      {"2147483647", true, true, false}, {"2147483648", false, true, false},
        {"1.5", false, true, false},    {"-2.5E+3", false, true, false},   {"1,000.5", false, true, false},
        {"1.2.3", false, false, false}, {"", false, false, false},         {"abc", false, false, false},
        {"True", false, false, true},   {"False", false, false, true},     {"true", false, false, false},
        {"TRUE", false, false, false},  {" True", false, false, false},    {"1", true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkInt(c.text), c.asInt) << "'" << c.text << "'";
        EXPECT_EQ(checkDouble(c.text), c.asDouble) << "'" << c.text << "'";
        EXPECT_EQ(checkBool(c.text), c.asBool) << "'" << c.text << "'";
    }
}

TEST(SettingsCheck, AllZeroPassesAndEachKindFailsOnItsOwnNumbers) {
    EXPECT_TRUE(failingSettings(checkSettings(allZero())).empty());

    SettingValues v = allZero();
    // "x" is valid for no kind, so each checked number must fail.
    for (int n = 0; n < kSettingCount; ++n) v[n] = "x";  // unchecked numbers take anything
    std::vector<int> failing = failingSettings(checkSettings(v));
    std::vector<int> checked;
    for (int n = 0; n < kSettingCount; ++n)
        if (settingCheck(n) != SettingCheck::None) checked.push_back(n);
    EXPECT_EQ(failing, checked);
    // Both lists above follow the same table, so a check dropped from it would go unnoticed
    // without this fixed count.
    EXPECT_EQ(checked.size(), 48u);

    v = allZero();
    v[12] = "true";  // boolean: case matters
    v[13] = "5";     // any integer selects the second difference
    v[16] = "1.5";
    v[11] = "1.5";  // an interval must be whole
    // Of the four changed numbers, 13 and 16 pass. The result is ascending although 12 was set
    // before 11.
    EXPECT_EQ(failingSettings(checkSettings(v)), (std::vector<int>{11, 12}));
}

TEST(SettingsCheck, ChannelCountMustFitTheSpectrumArrays) {
    // "2049", "-1" and "99999999" are all proper integers, so only the range check can refuse
    // them.
    const std::pair<const char*, bool> cases[] = {{"0", true},     {"2", true},   {"2048", true},
                                                  {"2049", false}, {"-1", false}, {"99999999", false}};
    for (const auto& [text, valid] : cases) {
        SettingValues v = allZero();
        v[kChannelCountSetting] = text;
        EXPECT_EQ(checkSettings(v)[kChannelCountSetting], valid) << text;
    }
}

TEST(SettingsTable, EveryRowHasItsOwnNumberKeyAndTarget) {
    std::set<int> numbers;
    std::set<SettingTarget> targets;
    std::vector<std::string_view> infoKeys;
    // The loop needs the reference: the address of the row is compared further down, and a copy
    // would have another one.
    for (const SettingRow& row : kSettingsTable) {
        // insert reports false for a target already in the set, which exposes two rows sharing
        // one.
        EXPECT_TRUE(targets.insert(row.target).second) << row.key;
        if (isInfoRow(row)) {
            infoKeys.push_back(row.key);
            EXPECT_EQ(row.check, SettingCheck::None) << row.key;
            continue;
        }
        EXPECT_TRUE(numbers.insert(row.number).second) << row.key;
        EXPECT_EQ(row.key, settingKey(row.number));
        EXPECT_EQ(row.missing, SettingDefault::Zero) << row.key;
        EXPECT_EQ(settingRowOf(row.number), &row);
    }
    // Compares the order as well, so the path rows must stand in the table as they do in
    // kInfoKeys.
    EXPECT_EQ(infoKeys, std::vector<std::string_view>(kInfoKeys.begin(), kInfoKeys.end()));
    EXPECT_EQ(infoKeys.size(), 8u);
    // Not each number has a row; the lookup then gives null, which callers have to expect.
    EXPECT_EQ(settingRowOf(14), nullptr);
    EXPECT_EQ(settingNumber(SettingTarget::ChannelCount), 26);
}

TEST(SettingsTable, ReadAndWriteRulesGiveWhatTheStationApplies) {
    const SettingRow& gateLwl = settingRow(SettingTarget::GateLwl);        // 60: the text compared
    const SettingRow& gateBase = settingRow(SettingTarget::GateBaseLwl);   // 57: the parsed value compared
    const SettingRow& motor = settingRow(SettingTarget::MotorSpeed);       // 63: limited
    const SettingRow& derivative = settingRow(SettingTarget::Derivative);  // 13: compared with "0"
    // "0" stands for 500 here, but the comparison is made on the text, so "00" is kept. The next
    // row compares the parsed number, so there "00" becomes 500 as well.
    EXPECT_EQ(settingText(gateLwl, "0"), "500");
    EXPECT_EQ(settingText(gateLwl, "00"), "00");
    EXPECT_EQ(settingInteger(gateBase, "00"), 500);
    EXPECT_EQ(settingInteger(gateBase, "-7"), -7);
    // Out-of-range values are moved to the nearest limit, not refused: 12 becomes 9 and -3 becomes
    // 0.
    EXPECT_EQ(settingInteger(motor, "12"), 9);
    EXPECT_EQ(settingInteger(motor, "-3"), 0);
    EXPECT_TRUE(settingFlag(derivative, "0"));
    EXPECT_FALSE(settingFlag(derivative, "5"));
    // This flag is on only for "0", so off has to be written as something else for it to read back
    // as off.
    EXPECT_EQ(writtenFlag(derivative, false), "1");
    // "0" is neither True nor False, and the rows differ in how they take it: Grid counts it as
    // on, Marker as off.
    EXPECT_TRUE(settingFlag(settingRow(SettingTarget::Grid), "0"));
    EXPECT_FALSE(settingFlag(settingRow(SettingTarget::Marker), "0"));
    EXPECT_FALSE(settingFlag(settingRow(SettingTarget::FileSave), "True"));  // always starts off
    EXPECT_EQ(writtenFlag(settingRow(SettingTarget::FileSave), true), "True");
    EXPECT_EQ(settingDefault(settingRow(SettingTarget::SaveFolder)), defaultPaths().saveFolder);
    EXPECT_EQ(settingDefault(settingRow(SettingTarget::WhiteFile)), defaultPaths().file);
}

TEST(SettingsMessage, TwoFailingNumbersShareOneLine) {
    // Each number is padded to three digits with a blank before it, and the line break comes ahead
    // of the line.
    EXPECT_EQ(settingsErrorText({12, 27}), kHead + "\n 012 027" + kTail);
}

TEST(SettingsMessage, TenNumbersFillALineAndTheEleventhOpensTheNext) {
    // The list skips 14 and 15, so the tenth number is 22 and 23 starts the second line.
    std::vector<int> eleven = {11, 12, 13, 16, 17, 18, 19, 20, 21, 22, 23};
    EXPECT_EQ(settingsErrorText(eleven), kHead + "\n 011 012 013 016 017 018 019 020 021 022\n 023" + kTail);
}

TEST(SettingsMessage, AFileThatIsNoTextSaysSoInTheSameBox) {
    EXPECT_EQ(settingsTextErrorText("'Tavrilo.ini' を文字として読めません"),
              "iniファイルの記述にエラーがあります。\n'Tavrilo.ini' を文字として読めません" + kTail);
}

TEST(SettingsValues, MissingKeysReadZeroAndLongValuesAreCut) {
    ProfileDocument doc =
        ProfileDocument::parse("[db_data]\ndata026 = 512 \nDATA099=" + std::string(1500, '7') + "\n");
    SettingValues v = readSettingValues(doc);
    EXPECT_EQ(v[26], "512");
    EXPECT_EQ(v[0], "0");
    EXPECT_EQ(v[98], "0");
    // 1500 digits come back as 1023, the cut that get makes.
    EXPECT_EQ(v[99], std::string(1023, '7'));
    EXPECT_EQ(settingKey(7), "DATA007");
    EXPECT_EQ(settingKey(99), "DATA099");
}

TEST(SettingsValues, FlagsAreReadOneWayOrTheOther) {
    // Only "0" tells the two readings apart, and it is also what a missing key reads as.
    const std::tuple<const char*, bool, bool> cases[] = {
        {"0", true, false}, {"True", true, true}, {"False", false, false}};
    for (const auto& [text, unlessFalse, onlyIfTrue] : cases) {
        EXPECT_EQ(settingOnUnlessFalse(text), unlessFalse) << text;
        EXPECT_EQ(settingOnlyIfTrue(text), onlyIfTrue) << text;
    }
    EXPECT_EQ(settingFlagText(true), "True");
    EXPECT_EQ(settingFlagText(false), "False");
}

TEST(SettingsDefaults, PathsOfAStartWithoutFile) {
#ifdef _WIN32
    EXPECT_EQ(defaultPaths().file, "C:\\");
    EXPECT_EQ(defaultPaths().saveFolder, "C:\\VALTOREN\\DATA\\");
#else
    const char* old = std::getenv("HOME");
    // The text is copied before setenv, which may invalidate the pointer from getenv. Afterwards
    // old only tells whether HOME was set.
    std::string saved = old ? old : "";
    setenv("HOME", "/home/operator", 1);
    DefaultPaths paths = defaultPaths();
    // HOME is put back before anything is checked, so later tests see the real one. If it was
    // unset it is removed again, since an empty HOME is not the same as none.
    if (old)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_EQ(paths.file, "/home/operator/");
    EXPECT_EQ(paths.saveFolder, "/home/operator/VALTOREN/DATA/");
#endif
}
