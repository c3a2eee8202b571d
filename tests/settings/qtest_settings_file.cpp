/*
 * Drives the station's form with real settings and language files in a temporary folder and checks
 * what reaches its state, fields, dialogs and log. A test puts a file in place, lets the form read
 * it and looks inside through Form1Probe; many then let it write and examine the file on disk.
 * Each write follows a read on the same form, because values the form only carries along are taken
 * from that read. The language tests attach a FormMenu before reading when they want to see menu
 * texts.
 */
#include <gtest/gtest.h>

#include "base/TextEncoding.h"
#include "screens/FormMenu.h"
#include "settings/SettingsTable.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// The ideographic space U+3000 is the caption of a mark button that is off. An ordinary space or
// an empty text would not compare equal.
const QString kBlank = QString(QChar(0x3000));

// Key names of a settings file in the order they stand, section by section.
std::vector<std::string> keyOrder(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // The last line may have no line feed. find then gives npos, the rest of the text is taken
        // as the line, and the next step moves to the end of the text so that the loop stops.
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // Files with CRLF leave a CR on the line. If it stayed, "[DB_INFO]" would not match and a
        // blank line would not count as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // A section keeps its brackets, so it cannot be confused with a key. "DATA026=512" gives
        // "DATA026"; a line without an equals sign is kept whole.
        out.push_back(line[0] == '[' ? line : line.substr(0, line.find('=')));
    }
    return out;
}

// Gives the file as it stands on disk, undecoded. A UTF-16 file has to go through
// decodeProfileText before it can be parsed.
std::string settingsText(const TestStation& st) { return TempDir::read(st.dir.file("Tavrilo.ini")); }

// Parses the file again on each call, so it sees the result of the last write and not the form's
// memory. An absent key gives "<missing>", which keeps it apart from a key that is present with an
// empty value.
std::string written(const TestStation& st, std::string_view section, std::string_view key) {
    return ProfileDocument::parse(settingsText(st)).get(section, key, "<missing>");
}

}  // namespace

TEST(SettingsFile, StartWithoutFileUsesTheDefaults) {
    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    f.SettingIniRead();
    const DefaultPaths paths = defaultPaths();

    EXPECT_FALSE(st.endRequested);
    EXPECT_TRUE(st.dialogs.messages.empty());
    // A zero in DATA026 does not stop the start but is logged. The 512 of a later test leaves no
    // such line.
    EXPECT_EQ(state.CH_MAX, 0);
    EXPECT_TRUE(st.logContains("DATA026 = 0"));
    EXPECT_TRUE(state.PbolGraphClear && ui.chkDispGraph->isChecked() && state.PbolBarcode &&
                state.PbolSUMCalc && state.PbolGridFlg);
    EXPECT_FALSE(ui.chkFileSaveOne->isChecked() || state.PbolDebugButtonVisible ||
                 state.PbolAdvancedButtonVisible || state.PbolJudgeFormula1 || state.PbolMarkerFlg ||
                 state.PbolLatestFlg || state.PbolMonitorFlg);
    // The two Diff flags are a pair: the chosen one shows the filled square, the other the blank.
    EXPECT_TRUE(state.PbolDiff1);
    EXPECT_FALSE(state.PbolDiff2);
    EXPECT_EQ(ui.btnDiff1->text(), "■");
    EXPECT_EQ(ui.btnDiff2->text(), kBlank);
    EXPECT_EQ(ui.btnGraphClear->text(), "レ");
    EXPECT_EQ(ui.btnSUMCalc->text(), "レ");
    EXPECT_EQ(ui.btnBarcode->text(), "レ");
    EXPECT_EQ(state.PintGateWlPulseCoef, 10);
    EXPECT_EQ(state.PintGateBaseLwl, 500);
    EXPECT_EQ(state.PintGateBaseSwl, 300);
    EXPECT_EQ(state.PintLwlOld, 300);
    EXPECT_EQ(ui.txtGateLwl->text(), "500");
    EXPECT_EQ(ui.txtGateSwl->text(), "300");
    EXPECT_EQ(ui.txtGateIntervalStep->text(), "10");
    EXPECT_EQ(state.PintMotorSpeed, 0);
    EXPECT_EQ(ui.txtWaveCH->text(), "0");
    EXPECT_EQ(ui.txtTimer->text(), "0");
    EXPECT_EQ(ui.textBox3->text(), "60000");
    EXPECT_EQ(ui.txtWhiteFile1->text().toStdString(), paths.file);
    EXPECT_EQ(ui.txtDarkFile1->text().toStdString(), paths.file);
    EXPECT_EQ(state.PstrWaveOK.toStdString(), paths.file);
    EXPECT_EQ(ui.txtWaveError->text().toStdString(), paths.file);
    EXPECT_EQ(ui.txtSaveFolder->text().toStdString(), paths.saveFolder);
    EXPECT_TRUE(ui.txtWLAxisFile1->text().isEmpty());
}

TEST(SettingsFile, FirstExitWritesEveryKeyInOrder) {
    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    f.SettingIniRead();
    f.SettingIniWrite();

    // The keys come from kInfoKeys and settingKey, so a setting added there is expected here
    // without an edit. Only the section names and their order are spelled out.
    std::vector<std::string> expected = {"[DB_INFO]"};
    expected.insert(expected.end(), kInfoKeys.begin(), kInfoKeys.end());
    expected.push_back("[DB_DATA]");
    for (int n = 0; n < kSettingCount; ++n) expected.push_back(settingKey(n));
    EXPECT_EQ(keyOrder(settingsText(st)), expected);

    EXPECT_EQ(written(st, "DB_DATA", "DATA012"), "True");
    EXPECT_EQ(written(st, "DB_DATA", "DATA013"), "0");
    EXPECT_EQ(written(st, "DB_DATA", "DATA015"), "False");
    EXPECT_EQ(written(st, "DB_DATA", "DATA041"), "False");
    EXPECT_EQ(written(st, "DB_DATA", "DATA057"), "500");
    EXPECT_EQ(written(st, "DB_DATA", "DATA059"), "1");
    EXPECT_EQ(written(st, "DB_DATA", "DATA060"), "500");
    EXPECT_EQ(written(st, "DB_DATA", "DATA005"), "0");
    EXPECT_EQ(written(st, "DB_INFO", "DB_SAVE_FOLDER"), defaultPaths().saveFolder);

    // What was written starts the next station the same way.
    TestStation again;
    again.writeSettings(settingsText(st));
    again.form->SettingIniRead();
    EXPECT_FALSE(again.endRequested);
    // PstrIni is compared as a whole, so a value that changes on its way through the file shows up
    // even if no single check names it.
    EXPECT_EQ(Form1Probe::state(*again.form).PstrIni, state.PstrIni);
}

TEST(SettingsFile, ValuesAreAppliedAndWrittenBackAsTheirRulesSay) {
    TestStation st;
    // Names stand in mixed letter case, one value is quoted with blanks around its equals sign,
    // and there is a comment and a section the station does not know. The read has to cope with
    // all of it, and the write has to leave the foreign parts in place.
    st.writeSettings(
        "; written by the service engineer\r\n"
        "[Db_Info]\r\n"
        "db_white_file = \"/refs/white 1.csv\"\r\n"
        "DB_WL_AXIS_FILE=/refs/axis.wc\r\n"
        "DB_WAVE_OK_FILE=/sounds/ok.wav\r\n"
        "DB_SAVE_FOLDER=/data/\r\n"
        "[DB_DATA]\r\n"
        "DATA005=kept as read\r\n"
        "DATA012=False\r\n"
        "DATA013=5\r\n"
        "DATA015=True\r\n"
        "DATA026=512\r\n"
        "DATA027=600\r\n"
        "DATA029=False\r\n"
        "DATA035=True\r\n"
        "DATA042=True\r\n"
        "DATA049=1,000.5\r\n"
        "DATA057=00\r\n"
        "DATA059=7\r\n"
        "DATA060=00\r\n"
        "DATA061=1000\r\n"
        "DATA063=12\r\n"
        "[VENDOR]\r\n"
        "note=untouched\r\n");
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    f.SettingIniRead();

    EXPECT_FALSE(st.endRequested);
    EXPECT_EQ(state.CH_MAX, 512);
    EXPECT_FALSE(st.logContains("DATA026"));
    EXPECT_EQ(ui.txtWaveCH->text(), "512");
    EXPECT_EQ(ui.txtWaveStart->text(), "600");
    EXPECT_FALSE(state.PbolGraphClear);
    EXPECT_EQ(ui.btnGraphClear->text(), kBlank);
    // The 5 in DATA013 selects the second Diff choice and is written back as 1.
    EXPECT_FALSE(state.PbolDiff1);
    EXPECT_EQ(ui.btnDiff2->text(), "■");
    EXPECT_FALSE(ui.chkFileSave->isChecked());
    EXPECT_FALSE(state.PbolBarcode);
    EXPECT_EQ(ui.btnBarcode->text(), kBlank);
    EXPECT_EQ(ui.btnSUMCalc->text(), "レ");
    EXPECT_TRUE(state.PbolDebugButtonVisible);
    // The comma is read as a thousands separator, so "1,000.5" becomes 1000.5.
    EXPECT_DOUBLE_EQ(state.PdblGraphWaveLower, 1000.5);
    // "00" in DATA057 falls back to 500, and 500 is what gets written. The same "00" in DATA060 is
    // only a field text, so it is shown and written unchanged.
    EXPECT_EQ(state.PintGateBaseLwl, 500);
    EXPECT_EQ(ui.txtGateLwl->text(), "00");
    EXPECT_EQ(ui.txtGateSwl->text(), "1000");  // longer than the field's typing limit, yet kept whole
    // The 12 in DATA063 is cut to the upper end, 9, and the write stores the 9.
    EXPECT_EQ(state.PintMotorSpeed, 9);
    EXPECT_EQ(ui.txtWhiteFile1->text(), "/refs/white 1.csv");
    // The axis file is named in the input, yet its field stays empty and the write empties the key
    // as well.
    EXPECT_TRUE(ui.txtWLAxisFile1->text().isEmpty());
    EXPECT_EQ(state.PstrWaveOK, "/sounds/ok.wav");
    EXPECT_EQ(ui.txtWaveOK->text(), "/sounds/ok.wav");
    EXPECT_EQ(ui.txtSaveFolder->text(), "/data/");

    // DATA011 is not in the input, so the 250 found after the write can only come from the field's
    // current text.
    ui.txtTimer->setText("250");
    f.SettingIniWrite();
    const std::string text = settingsText(st);
    // The comment, the section's spelling and the key's spelling survive the write. Only the
    // value's line is rewritten, without quotes or blanks.
    EXPECT_TRUE(text.starts_with(
        "; written by the service engineer\r\n[Db_Info]\r\ndb_white_file=/refs/white 1.csv\r\n"));
    EXPECT_EQ(written(st, "VENDOR", "note"), "untouched");
    EXPECT_EQ(written(st, "DB_DATA", "DATA005"), "kept as read");
    EXPECT_EQ(written(st, "DB_DATA", "DATA011"), "250");
    EXPECT_EQ(written(st, "DB_DATA", "DATA013"), "1");
    EXPECT_EQ(written(st, "DB_DATA", "DATA015"), "False");
    // The state holds a number here, but the text goes back as it was read, comma included.
    EXPECT_EQ(written(st, "DB_DATA", "DATA049"), "1,000.5");
    EXPECT_EQ(written(st, "DB_DATA", "DATA057"), "500");
    EXPECT_EQ(written(st, "DB_DATA", "DATA059"), "1");
    EXPECT_EQ(written(st, "DB_DATA", "DATA060"), "00");
    EXPECT_EQ(written(st, "DB_DATA", "DATA063"), "9");
    EXPECT_EQ(written(st, "DB_INFO", "DB_WL_AXIS_FILE"), "");
    EXPECT_EQ(text.find(".new"), std::string::npos);
}

// The lower end of the range that cuts 12 to 9 in the test above.
TEST(SettingsFile, MotorSpeedBelowZeroBecomesZero) {
    TestStation st;
    st.writeSettings("[DB_DATA]\nDATA063=-3\n");
    st.form->SettingIniRead();
    EXPECT_EQ(Form1Probe::state(*st.form).PintMotorSpeed, 0);
}

TEST(SettingsFile, FailingCheckShowsTheBoxEndsAndTouchesNothing) {
    // Three values fail together: "true" in lower case, 4096, and words in place of a number. The
    // check does not stop at the first, so one box names 12, 26 and 27.
    const std::string file = "[DB_DATA]\nDATA012=true\nDATA026=4096\nDATA027=six hundred\n";
    TestStation st;
    st.writeSettings(file);
    st.form->SettingIniRead();

    EXPECT_TRUE(st.endRequested);
    ASSERT_EQ(st.dialogs.messages.size(), 1u);
    EXPECT_EQ(st.dialogs.messages[0], "iniファイル記述エラー:" + settingsErrorText({12, 26, 27}));
    // 512 is the field's text before any read. Even a read that applied nothing but defaults would
    // have put 0 here, as the first test shows.
    EXPECT_EQ(Form1Probe::ui(*st.form).txtWaveCH->text(), "512");  // nothing applied
    EXPECT_EQ(Form1Probe::state(*st.form).CH_MAX, 0);
    // PbolIni holds the verdict for each setting. Number 12 failed, while 11 is absent from the
    // file and passes.
    EXPECT_FALSE(Form1Probe::state(*st.form).PbolIni[12]);
    EXPECT_TRUE(Form1Probe::state(*st.form).PbolIni[11]);
    EXPECT_EQ(settingsText(st), file);
}

TEST(SettingsFile, PortIndexOutsideTheListSelectsNoPort) {
    TestStation st;
    st.writeSettings("[DB_DATA]\nDATA024=31\n");
    st.form->SettingIniRead();
    EXPECT_FALSE(st.endRequested);
    // In Qt, index -1 means that nothing is selected. The station still starts and logs the 31,
    // but the write stores the current index, so the 31 is lost from the file.
    EXPECT_EQ(Form1Probe::ui(*st.form).cboRS232->currentIndex(), -1);
    EXPECT_TRUE(st.logContains("DATA024 = 31"));
    st.form->SettingIniWrite();
    EXPECT_EQ(written(st, "DB_DATA", "DATA024"), "-1");
}

TEST(SettingsFile, AnUnreadableFileDoesNotStopTheStationAndIsNotReplaced) {
    TestStation folder;
    // A folder with the file's name exists but cannot be read as a file, which brings about a read
    // error without changing permissions.
    std::filesystem::create_directory(folder.dir.path() / "Tavrilo.ini");
    folder.form->SettingIniRead();
    // Unlike a bad value, a failed read ends nothing: it is logged and the station goes on.
    EXPECT_FALSE(folder.endRequested);
    EXPECT_TRUE(folder.logContains("[ERROR] SettingIniRead"));
    folder.form->SettingIniWrite();  // must not replace what it could not read
    EXPECT_TRUE(folder.logContains("[ERROR] SettingIniWrite"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.dir.path() / "Tavrilo.ini"));
}

TEST(SettingsFile, AFileSavedAsUtf16IsReadAndStaysUtf16) {
    TestStation st;
    const std::string text =
        "[DB_INFO]\r\nDB_SAVE_FOLDER=/データ/\r\n[DB_DATA]\r\nDATA026=512\r\nDATA012=False\r\n";
    st.dir.write("Tavrilo.ini", encodeProfileText(text, TextForm::Utf16LE));
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    f.SettingIniRead();
    EXPECT_FALSE(st.endRequested);
    EXPECT_TRUE(st.dialogs.messages.empty());
    EXPECT_EQ(state.CH_MAX, 512);
    EXPECT_FALSE(state.PbolGraphClear);
    EXPECT_EQ(ui.txtSaveFolder->text(), "/データ/");

    f.SettingIniWrite();
    // The write has to keep the encoding it found, so the raw bytes are decoded first and the
    // detected form is compared along with the values.
    const ProfileText back = decodeProfileText(settingsText(st));
    EXPECT_EQ(back.form, TextForm::Utf16LE);
    const ProfileDocument doc = ProfileDocument::parse(back.utf8);
    EXPECT_EQ(doc.get("DB_DATA", "DATA026", "?"), "512");
    EXPECT_EQ(doc.get("DB_DATA", "DATA012", "?"), "False");
    EXPECT_EQ(doc.get("DB_INFO", "DB_SAVE_FOLDER", "?"), "/データ/");
}

TEST(SettingsFile, AFileThatIsNoTextShowsTheBoxEndsAndIsNotWrittenBack) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* line;
    };
    // 37 and 256 share no factor, so the 4096 bytes run through all 256 values 16 times, zero
    // bytes included, and are the same on each run.
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37) % 256);
    const Case cases[] = {
        // No text in UTF-8 nor in CP932.
        {"bytes of no text", "[DB_DATA]\r\nDATA026=512\r\nDATA016=\xFF\r\n", "3 行目"},
        {"UTF-16 without its mark", std::string("[\0D\0B\0", 6), "1 行目"},
        {"a binary file", junk, "行目"},
    };
    for (const auto& c : cases) {
        // A new station for each case keeps the dialog count at one and the fields untouched by
        // the case before.
        TestStation st;
        st.dir.write("Tavrilo.ini", c.bytes);
        st.load();
        EXPECT_TRUE(st.endRequested) << c.what;
        ASSERT_EQ(st.dialogs.messages.size(), 1u) << c.what;
        const std::string& box = st.dialogs.messages[0];
        EXPECT_TRUE(box.starts_with("iniファイル記述エラー:iniファイルの記述にエラーがあります。\n")) << box;
        EXPECT_NE(box.find("を文字として読めません"), std::string::npos) << box;
        EXPECT_NE(box.find(c.line), std::string::npos) << box;
        EXPECT_TRUE(box.ends_with("\n\nアプリを終了します。")) << box;
        EXPECT_EQ(Form1Probe::ui(*st.form).txtWaveCH->text(), "512") << c.what;  // nothing applied
        EXPECT_EQ(settingsText(st), c.bytes) << c.what;
    }
}

TEST(LanguageFile, MissingFileGivesTheDefaults) {
    TestStation st;
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    Form1Probe::menu(f) = new FormMenu(&f, st.dialogs);
    f.LanguageIniRead();
    EXPECT_EQ(Form1Probe::menu(f)->lblTitle->text(), "メニュー");
    EXPECT_EQ(Form1Probe::menu(f)->groupDevice->title(), "接続されているデバイス");
    EXPECT_EQ(Form1Probe::menu(f)->btnDeviceCheck->text(), "接続確認");
    EXPECT_EQ(Form1Probe::menu(f)->btnDev1Sel1->text(), "判定1");
    EXPECT_EQ(Form1Probe::menu(f)->btnDev2Sel1->text(), "判定2");
    EXPECT_EQ(Form1Probe::menu(f)->btnClose->text(), "終   了");
    // The captions on the form take the same texts as the two selection buttons of the menu, so
    // one key changes both places.
    EXPECT_EQ(ui.lblDevice1->text(), "判定1");
    EXPECT_EQ(ui.lblDevice2->text(), "判定2");
}

TEST(LanguageFile, PresentKeysReplaceTheirTextsOnlyAndEmptyValuesStayEmpty) {
    TestStation st;
    // Section and key names are matched without regard to case. An empty value counts as present
    // and clears the text, while a missing key leaves the default.
    st.dir.write("Language.ini", "[menu]\ntitle=Menu\nBTN_DEV1_SEL1=Line A\nBTN_DEV2_SEL1=\n");
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    Form1Probe::menu(f) = new FormMenu(&f, st.dialogs);
    f.LanguageIniRead();
    EXPECT_EQ(Form1Probe::menu(f)->lblTitle->text(), "Menu");
    EXPECT_EQ(Form1Probe::menu(f)->btnDeviceCheck->text(), "接続確認");
    EXPECT_EQ(Form1Probe::menu(f)->btnDev1Sel1->text(), "Line A");
    EXPECT_EQ(Form1Probe::menu(f)->btnDev2Sel1->text(), "");
    EXPECT_EQ(Form1Probe::menu(f)->btnClose->text(), "終   了");
    EXPECT_EQ(ui.lblDevice1->text(), "Line A");
    EXPECT_EQ(ui.lblDevice2->text(), "");
}

TEST(LanguageFile, AUtf16FileIsReadAndOneThatIsNoTextIsReportedAndLeavesTheDefaults) {
    TestStation st;
    Form1& f = *st.form;
    Form1Probe::menu(f) = new FormMenu(&f, st.dialogs);
    st.dir.write("Language.ini", encodeProfileText("[MENU]\r\nTITLE=検査ライン\r\n", TextForm::Utf16BE));
    f.LanguageIniRead();
    EXPECT_EQ(Form1Probe::menu(f)->lblTitle->text(), "検査ライン");

    // The byte 0x8C cannot begin a character in UTF-8, so this text is readable only where CP932
    // is tried as well. The two branches below differ for that reason, but both end with a file
    // that fails in its second line.
    const std::string cp932 = "[MENU]\r\nTITLE=\x8C\x9F\x8D\xB8\r\n";  // "検査"
#ifdef _WIN32
    // A Japanese Windows's own code page: the file's text as it stands.
    st.dir.write("Language.ini", cp932);
    f.LanguageIniRead();
    EXPECT_EQ(Form1Probe::menu(f)->lblTitle->text(), "検査");
    st.dir.write("Language.ini", "[MENU]\r\nTITLE=\xFF\r\n");  // no text in any code page
#else
    st.dir.write("Language.ini", cp932);  // no UTF-8
#endif
    f.LanguageIniRead();
    // The earlier reads had changed the title, so this shows that a failed read puts the defaults
    // back and does not keep the last good text.
    EXPECT_EQ(Form1Probe::menu(f)->lblTitle->text(), "メニュー");
    EXPECT_TRUE(st.logContains("[ERROR] LanguageIniRead : "));
    EXPECT_TRUE(st.logContains("2 行目"));
}

TEST(LanguageFile, WithoutMenuScreenOnlyTheDeviceCaptionsChange) {
    TestStation st;
    // No menu is attached, so the read has to pass over the menu texts and still set the form's
    // own captions.
    st.form->LanguageIniRead();
    EXPECT_EQ(Form1Probe::ui(*st.form).lblDevice1->text(), "判定1");
}
