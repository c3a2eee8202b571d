/*
 * Drives the form's saving switch, file readers and browse buttons in a temporary folder, then
 * judges them by the bytes on disk, the log lines, the label colours and the form's state. The
 * fixture fixes a three-channel axis before each test, and the expected header and file name rest
 * on that axis and on the station's starting clock. No measuring cycle runs here: tests raise the
 * counter themselves and then call the row writers, in that order, because a row takes its number
 * from the counter. Disk failures come either from removing the real folder or from a sink that
 * refuses one file.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalBlocker>
#include <filesystem>
#include <set>

#include "base/TextEncoding.h"
#include "files/FileAccess.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_ShownColours.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// The fourteen cells before the spectrum: counter, blank barcode, letter, first result and ten
// more results. The trailing comma matters, since a test appends its channel values directly.
const std::string kLead = "1, ,A,0.0000,0,0,0,0,0,0,0,0,0,0,";
// The fourteen commas of the second line put 600 above the first channel value of a row. The
// wavelengths must agree with the axis filled in by SetUp, and the time with the station's clock
// when saving starts.
const std::string kHeader = "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,,600,600.5,601\r\n";
// The header's time again with every part padded, so 9:05:07 becomes 090507. The prefix of each
// data file goes in front.
const std::string kSetName = "20130521090507.csv";

// The station is used without loading settings, so a test starts from the form's own values plus
// what SetUp puts in.
struct FilesStation : ::testing::Test {
    TestStation st;
    std::filesystem::path data = st.dir.path() / "data";

    void SetUp() override {
        Form1& f = *st.form;
        Form1State& state = Form1Probe::state(f);
        Form1Controls& ui = Form1Probe::ui(f);
        // Three channels keep whole rows short enough to compare byte for byte. The axis entries
        // below must cover exactly these channels.
        state.CH_MAX = 3;
        ui.txtSaveFolder->setText(QString::fromStdString(data.string()));
        std::filesystem::create_directories(data);
        state.PdblWLAxis[0] = 600;
        state.PdblWLAxis[1] = 600.5;
        state.PdblWLAxis[2] = 601;
    }
    // The switch as the operator flips it, whether or not its signal is wired.
    void setSaving(bool on) {
        {
            // With a wired signal, setChecked would run the handler once and the call below a
            // second time. The inner scope lifts the block before that call, so signals raised by
            // the handler itself still get through.
            QSignalBlocker block(Form1Probe::ui(*st.form).chkFileSave);
            Form1Probe::ui(*st.form).chkFileSave->setChecked(on);
        }
        st.form->chkFileSave_CheckedChanged();
    }
    // Finds only a set begun at the starting time, because the name is fixed. A test that moves
    // the clock before switching saving on would need another name.
    std::string dataFile(const std::string& prefix) const {
        return TempDir::read((data / (prefix + kSetName)).string());
    }
    // Counts lines, not occurrences: a line holding the text twice still adds one.
    int logCount(const std::string& part) const {
        int n = 0;
        for (const auto& l : st.log()) n += l.find(part) != std::string::npos;
        return n;
    }
    // Writes the file first and returns its full path, so the result can go straight into a path
    // field or a reader.
    QString path(const std::string& name, const std::string& bytes) {
        return QString::fromStdString(st.dir.write(name, bytes));
    }
};

// Fails every append to a path holding `part`.
class RefusingSink final : public DataFileSink {
public:
    explicit RefusingSink(std::string p) : part(std::move(p)) {}
    std::optional<std::string> append(const std::string& path, std::string_view bytes) override {
        // The match is on the whole path, so `part` should be as specific as a prefix with the set
        // name. A refused append returns before reaching the disk, which means the file is not
        // even created.
        if (path.find(part) != std::string::npos)
            return "ファイルに書き込めません: '" + path + "' (No space left on device)";
        return diskFileSink().append(path, bytes);
    }
    std::string part;
};

}  // namespace

TEST_F(FilesStation, SwitchingSavingOnStartsASetAndOffEndsIt) {
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    setSaving(true);
    EXPECT_TRUE(Form1Probe::fileSet(f).saving());
    EXPECT_EQ(ui.chkFileSave->text(), "保存中");
    EXPECT_EQ(shownBackColour(ui.chkFileSave), QColor(224, 255, 255));
    EXPECT_EQ(state.PstrFileName.toStdString(), kSetName);
    EXPECT_EQ(ui.lblFileName->text().toStdString(), kSetName);
    EXPECT_EQ(ui.lblFileNum->text(), "0");
    for (const char* prefix : {"S", "A", "D1_", "D2_", "C"}) EXPECT_FALSE(dataFile(prefix).empty()) << prefix;
    // Before any measurement the S file is its two header lines and nothing else.
    EXPECT_EQ(dataFile("S"), kHeader);

    // Raises the counter without writing rows, to give switching off a count that it has to leave
    // alone.
    Form1Probe::countMeasurements(f, 4);
    ui.lblFileNum->setText("4");
    ui.txtR1Ans->setPlainText("1 : 2.00");
    setSaving(false);
    EXPECT_FALSE(Form1Probe::fileSet(f).saving());
    EXPECT_EQ(ui.chkFileSave->text(), "ファイル保存");
    EXPECT_EQ(shownBackColour(ui.chkFileSave), QColor(Qt::transparent));
    EXPECT_TRUE(state.PstrFileName.isEmpty());
    EXPECT_TRUE(ui.lblFileName->text().isEmpty());
    // Switching off clears the set's name and the listed results, while the count stays readable
    // in both the label and the file set.
    EXPECT_TRUE(ui.txtR1Ans->toPlainText().isEmpty());
    EXPECT_EQ(ui.lblFileNum->text(), "4");
    EXPECT_EQ(Form1Probe::fileSet(f).counter(), 4);
}

TEST_F(FilesStation, RowsCarryTheCounterBarcodeAndLetterAndNothingWhenOff) {
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    state.PintDispVal[0] = 10;
    state.PintDispVal[1] = 20;
    state.PintDispVal[2] = 30;
    f.SpecFileSave({1.0, 'A'});  // saving off
    EXPECT_TRUE(std::filesystem::is_empty(data));

    setSaving(true);
    Form1Probe::countMeasurements(f, 1);  // as the result display counts it
    state.PbolBarcode = true;
    // A comma inside the barcode would split its cell and shift every later one. The rows below
    // therefore expect a full-width comma, encoded in code page 932 like the rest of the text.
    ui.txtBarcode->setText("AB,1");
    Form1Probe::appendResultRow(f, {12.3, 'B'});
    f.SpecFileSave({12.3, 'B'});
    // The ten results after the first, at the four decimals of the S row. The C row shows the same
    // eleven results with two decimals and has no spectrum behind them.
    const std::string zeros4 = "0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,";
    EXPECT_EQ(dataFile("S"), kHeader + utf8ToCp932("1,AB，1,B,12.3000," + zeros4 + "10,20,30\r\n"));
    const std::string c = dataFile("C");
    EXPECT_NE(
        c.find(utf8ToCp932("\r\n\r\n1,AB，1,B,12.30,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\r\n")),
        std::string::npos);

    // The field still holds its text, so the single space expected in the barcode cell comes from
    // the flag alone. The counter was not raised, hence a second row numbered 1.
    state.PbolBarcode = false;
    f.SpecFileSave({2.0, 'B'});
    EXPECT_NE(dataFile("A").find("\r\n1, ,B,2.0000,"), std::string::npos);
}

TEST_F(FilesStation, AVanishedSaveFolderIsReportedAndTheStationGoesOn) {
    Form1& f = *st.form;
    setSaving(true);
    std::filesystem::remove_all(data);
    // The header lines were already written when the folder went, so only the two row writes below
    // can fail.
    Form1Probe::countMeasurements(f, 1);
    Form1Probe::appendResultRow(f, {1.0, 'A'});
    f.SpecFileSave({1.0, 'A'});
    EXPECT_EQ(logCount("データファイルに書き込めません。"), 2);  // one line per write, not per file
    // The spectrum write covers four files, S, A, D1_ and D2_. Its one log line names a file and
    // adds "3 more"; the result row concerns C alone and has no such ending.
    EXPECT_EQ(logCount("ほか 3 件"), 1);
    EXPECT_TRUE(Form1Probe::fileSet(f).saving());
    EXPECT_EQ(Form1Probe::fileSet(f).counter(), 0);  // the lost measurement was taken back

    std::filesystem::create_directories(data);  // the folder is back
    // The count was back at 0, so this measurement takes number 1 again and the set has no gap.
    Form1Probe::countMeasurements(f, 1);
    f.SpecFileSave({1.0, 'A'});
    EXPECT_TRUE(dataFile("S").starts_with(kHeader + "1,"));  // begun again with its header lines
    EXPECT_EQ(logCount("データファイルに書き込めません。"), 2);
}

TEST_F(FilesStation, AFullDiskOnOneFileLeavesTheOtherFilesComplete) {
    Form1& f = *st.form;
    // The prefix is part of the match, so "C20130521090507.csv" is refused while the other four
    // names, which end the same way, pass.
    RefusingSink refusing("C" + kSetName);
    // Must be in place before saving is switched on, or the header of the C file would reach the
    // disk.
    Form1Probe::dataFileSink(f) = &refusing;
    setSaving(true);
    Form1Probe::countMeasurements(f, 1);
    Form1Probe::appendResultRow(f, {1.0, 'A'});
    f.SpecFileSave({1.0, 'A'});
    EXPECT_EQ(logCount("No space left on device"), 2);  // header and result row
    EXPECT_FALSE(std::filesystem::exists(data / ("C" + kSetName)));
    // Each remaining file must hold row 1, so a refusal on one file does not hold back the others.
    for (const char* prefix : {"S", "A", "D1_", "D2_"})
        EXPECT_NE(dataFile(prefix).find("\r\n1, ,"), std::string::npos);
}

TEST_F(FilesStation, DarkFileMissingAtStartGetsTheWhiteValues) {
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    ui.txtWhiteFile1->setText(path("white.csv", kHeader + kLead + "100,200,300\r\n"));
    ui.txtDarkFile1->setText(QString::fromStdString(st.dir.file("missing.csv")));
    // White has to be read before dark: the missing dark file is filled from the white values,
    // which is why channel 2 becomes 300. The dark flag still stays false and its label red.
    state.PbolWhiteFlg1 = f.FileReadWhite();
    state.PbolDarkFlg1 = f.FileReadDark();
    EXPECT_TRUE(state.PbolWhiteFlg1);
    EXPECT_FALSE(state.PbolDarkFlg1);
    EXPECT_EQ(state.PintDark[2], 300);
    EXPECT_EQ(shownBackColour(ui.lblFileWhite1), QColor(144, 238, 144));
    EXPECT_EQ(shownBackColour(ui.lblFileDark1), QColor(255, 0, 0));
    EXPECT_EQ(logCount("missing.csv"), 1);

    // A reference of a set without measurements: refused without a message.
    ui.txtWhiteFile1->setText(path("empty.csv", kHeader));
    EXPECT_FALSE(f.FileReadWhite());
    // The one line is still that of missing.csv.
    EXPECT_EQ(st.log().size(), 1u);
}

TEST_F(FilesStation, EnterInAPathFieldReadsOnceAndLeavingAgainWaits200ms) {
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    st.clock.advance(5000);
    // The cell "x" makes each reading fail with a log line, so counting the lines that name this
    // file counts the readings.
    const QString bad = path("bad.csv", kHeader + kLead + "1,x,3\r\n");  // every reading logs once
    // One character short, so the typed "v" completes the path and shows that ordinary keys reach
    // the field.
    ui.txtWhiteFile1->setText(bad.chopped(1));
    ui.txtWhiteFile1->setCursorPosition(static_cast<int>(bad.size()));
    int returnsSeenByField = 0;
    QObject::connect(ui.txtWhiteFile1, &QLineEdit::returnPressed, [&] { ++returnsSeenByField; });
    ui.btnSoftSetting->click();
    ui.btnTabChCorrect->click();  // the field's page takes keys while it is selected
    focusIn(ui.txtWhiteFile1);
    pressKey(ui.txtWhiteFile1, Qt::Key_V,
             QStringLiteral("v"));  // typing goes into the field, nothing is read
    EXPECT_EQ(ui.txtWhiteFile1->text(), bad);
    EXPECT_EQ(logCount("bad.csv"), 0);
    pressKey(ui.txtWhiteFile1, Qt::Key_Return);
    EXPECT_EQ(returnsSeenByField, 0);  // the handler took the Enter
    EXPECT_EQ(logCount("bad.csv"), 1);
    // The wait runs from the reading by Enter: leaving at 199 ms reads nothing, leaving at 200 ms
    // reads again. The ignored attempt does not restart the wait, otherwise the second one would
    // be ignored too.
    st.clock.advance(199);
    focusOut(ui.txtWhiteFile1);
    EXPECT_EQ(logCount("bad.csv"), 1);
    st.clock.advance(1);
    focusOut(ui.txtWhiteFile1);
    EXPECT_EQ(logCount("bad.csv"), 2);
    EXPECT_EQ(state.PintWhite[0], 1);  // what was read before the bad cell
}

TEST_F(FilesStation, BrowseButtonsUseTheirFiltersAndCancelChangesNothing) {
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    // No file is queued in the dialogs yet, so the three clicks below act as cancelled choices,
    // and the dialogs record only their filters.
    ui.txtWLAxisFile1->setText("keep");
    f.btnOpenWLAxis1_Click();
    f.btnOpenWhite1_Click();
    f.btnCalLoad1_Click();
    EXPECT_EQ(st.dialogs.filters,
              (std::vector<std::string>{"波長軸ファイル(*.wc)|*.wc", "CSVファイル(*.csv)|*.csv",
                                        "FCDファイル(*.fcd)|*.fcd"}));
    EXPECT_EQ(ui.txtWLAxisFile1->text(), "keep");

    st.dialogs.files = {st.dir.write("axis.wc", "900\r\n900.8\r\n901.6\r\n")};
    f.btnOpenWLAxis1_Click();
    EXPECT_TRUE(state.PbolWLAxisFlg1);
    EXPECT_EQ(state.PdblWLAxis[1], 900.8);
    EXPECT_EQ(shownBackColour(ui.lblFileWLAxis1), QColor(144, 238, 144));

    // Two wavelengths for three channels: the axis is refused as a whole and zeroed, rather than
    // left half filled with 900 in front. Only the red label tells of it, as the log stays empty.
    st.dialogs.files = {st.dir.write("short.wc", "900\r\n900.8\r\n")};
    f.btnOpenWLAxis1_Click();
    EXPECT_FALSE(state.PbolWLAxisFlg1);
    EXPECT_EQ(state.PdblWLAxis[0], 0);
    EXPECT_EQ(shownBackColour(ui.lblFileWLAxis1), QColor(255, 0, 0));
    EXPECT_TRUE(st.log().empty());
}

TEST_F(FilesStation, FormulaFileFillsTheFieldsAndSelectsItsDerivative) {
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    std::string text =
        "a\r\nb\r\nc\r\nd\r\ne\r\nDiff,22\r\ng\r\nh\r\ni\r\nj\r\nBase,1.5\r\nC1,2,700\r\nC2,3,710\r\n";
    // The file has two terms, so this sixth field must come out empty; a leftover coefficient
    // would otherwise join the new formula.
    ui.txtR1Coef[5]->setText("old");
    f.subCalLoad(path("f.fcd", text));
    EXPECT_FALSE(state.PbolDiff1);
    EXPECT_TRUE(state.PbolDiff2);
    // The button not in force shows a full-width space and the selected one a square.
    EXPECT_EQ(ui.btnDiff1->text(), QStringLiteral("\u3000"));
    EXPECT_EQ(ui.btnDiff2->text(), "■");
    EXPECT_EQ(ui.txtR1Base->text(), "1.5");
    EXPECT_EQ(ui.txtR1Wave[1]->text(), "710");
    EXPECT_TRUE(ui.txtR1Coef[5]->text().isEmpty());
    EXPECT_TRUE(ui.lblCalcFileName1->text().endsWith("f.fcd"));

    f.subCalLoad(path("g.fcd", "only\r\ntwo\r\n"));  // too short: nothing changes
    EXPECT_TRUE(ui.lblCalcFileName1->text().endsWith("f.fcd"));
    // Each loading is said, the one that did not take too.
    const auto log = st.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("f.fcd' を読み込みました (二次微分、切片 1.5、項 2)"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("g.fcd' は 12 行以下のため"), std::string::npos) << log[1];
}

// A formula file that records other processing than the settings in force
// is said in the log box when loaded and when the settings change, once per
// change; settings that agree again are said too.
TEST_F(FilesStation, FormulaMadeForOtherProcessingIsSaidInTheLogBox) {
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    // Against the file below, only smoothing differs, 8 here and 16 there. Segment 16 agrees and
    // must not be mentioned.
    ui.txtSmo->setText("8");
    ui.txtSeg->setText("16");
    f.subCalLoad(
        path("made.fcd",
             "Tavrilo calibration formula\r\nSamples,40\r\nSmoothing,16\r\nSegment,16\r\n4\r\n"
             "Derivative,11\r\n6\r\n7\r\n8\r\n9\r\nIntercept,1.5\r\nTerm1,2,700\r\nTerm2,0,700\r\n"));
    // Reads the log afresh at each call and keeps only lines about the formula's conditions,
    // because loading also logs a line of its own.
    const auto said = [this] {
        std::vector<std::string> lines;
        for (const std::string& line : st.log())
            if (line.find("検量式の作成条件") != std::string::npos) lines.push_back(line);
        return lines;
    };
    ASSERT_EQ(said().size(), 1u);
    EXPECT_NE(said()[0].find("スムージング幅 検量式 16 nm / 設定 8 nm"), std::string::npos) << said()[0];
    EXPECT_EQ(said()[0].find("セグメント幅"), std::string::npos) << said()[0];

    f.CalcProcess(true);  // the next measurement: not said again
    EXPECT_EQ(said().size(), 1u);
    // Now equal to the file's 16, so the change is reported once as agreement.
    ui.txtSmo->setText("16");
    f.CalcProcess(true);
    ASSERT_EQ(said().size(), 2u);
    EXPECT_NE(said()[1].find("一致しました"), std::string::npos) << said()[1];
    ui.btnDiff2->click();  // the operator switches to the second derivative
    f.CalcProcess(true);
    ASSERT_EQ(said().size(), 3u);
    EXPECT_NE(said()[2].find("微分 検量式 一次微分 / 設定 二次微分"), std::string::npos) << said()[2];
}

TEST_F(FilesStation, ReadingBackProcessesEveryRowUntilAMalformedOne) {
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    setSaving(true);
    Form1Probe::countMeasurements(f, 7);
    state.PbolLatestFlg = true;
    // Rows one and two are good, the third has the unreadable 8.5, and the fourth would be good
    // but must not be reached. The third wavelength, 999, is uneven on purpose: the unit has to
    // come from the first two, 0.8, where the two ends would give 49.5.
    st.dialogs.files = {st.dir.write("Sback.csv", ",,,\r\n,,,,,,,,,,,,,,900,900.8,999\r\n" + kLead +
                                                      "1,2,3\r\n" + kLead + "4,5,6\r\n" + kLead +
                                                      "7,8.5,9\r\n" + kLead + "10,11,12\r\n")};
    f.btnFileRead_Click();
    EXPECT_EQ(st.dialogs.filters.back(), "CSV Sファイル(S*.csv)|S*.csv");
    EXPECT_EQ(ui.lblFileNum->text(), "2");
    EXPECT_EQ(logCount("Sback.csv"), 1);
    // The displayed values stay those of the last complete row, although the reader had already
    // taken the 7 of the bad one.
    EXPECT_EQ(state.PintDispVal[2], 6);
    EXPECT_EQ(state.PintReadVal[0], 7);  // the row reader got that far
    EXPECT_FALSE(state.PbolLatestFlg);
    EXPECT_DOUBLE_EQ(state.PdblWaveLower, 900);
    EXPECT_NEAR(state.PdblWaveUnit, 0.8, 1e-12);
    const std::string s = dataFile("S");
    // Rows read back are saved into the current set under the unchanged counter, so they carry 7
    // and not their own number 1.
    EXPECT_NE(s.find("\r\n7, ,C,,0.0000,"), std::string::npos);  // no references: no estimate, "C"
    EXPECT_NE(s.find(",4,5,6\r\n"), std::string::npos);
    EXPECT_EQ(Form1Probe::fileSet(f).counter(), 7);

    // The current set's own S file: its rows are read as they stood when
    // chosen, not again and again as they are appended.
    st.dialogs.files = {(data / ("S" + kSetName)).string()};
    f.btnFileRead_Click();
    EXPECT_EQ(ui.lblFileNum->text(), "2");
    const std::string after = dataFile("S");
    // The file held two rows when chosen, so exactly two are added. Following the file's growing
    // end would never finish.
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), std::count(s.begin(), s.end(), '\n') + 2);

    // An unreadable wavelength line ends it before any row.
    ui.lblFileNum->setText("x");
    st.dialogs.files = {st.dir.write("Sbad.csv", "Tavrilo\r\n,,,\r\n")};
    f.btnFileRead_Click();
    EXPECT_EQ(ui.lblFileNum->text(), "x");
    EXPECT_EQ(logCount("Sbad.csv"), 1);
}

TEST_F(FilesStation, SaveFolderCheckCreatesNestedFoldersAndReportsOnlyChanges) {
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    const auto nested = st.dir.path() / "x" / "y";
    ui.txtSaveFolder->setText(QString::fromStdString(nested.string()));
    f.createSaveFolder();
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(st.log(),
              (std::vector<std::string>{"保存フォルダ '" + nested.string() + "' を新規に作成しました。"}));
    f.createSaveFolder();
    EXPECT_EQ(st.log().size(), 1u);
    // A plain file cannot be a parent folder, so creating "sub" under it has to fail.
    st.dir.write("plain", "x");
    const auto blocked = (st.dir.path() / "plain" / "sub").string();
    ui.txtSaveFolder->setText(QString::fromStdString(blocked));
    f.createSaveFolder();
    EXPECT_EQ(st.log().back(), "保存フォルダ '" + blocked + "' が作成できません。");
}
