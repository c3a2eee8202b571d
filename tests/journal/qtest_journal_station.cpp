// The station's journal rows, on the live path: a row for each finished
// measurement (saving on or off, with or without an estimate) and for each
// read-back row, matching the C file; a journal that cannot be written is
// said in the log box and measuring goes on.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>

#include "base/NumberFormat.h"
#include "base/TextEncoding.h"
#include "journal/JournalReader.h"
#include "support/ScriptedRcLibrary.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kChannels = 64;

struct JournalStation : TestStation {
    explicit JournalStation(const std::string& journalSetting) : TestStation(makeLibrary()) {
        writeSettings("[DB_DATA]\nDATA026=" + std::to_string(kChannels) +
                      "\nDATA027=600\nDATA028=856\nDATA029=True\n[DB_INFO]\nDB_SAVE_FOLDER=" +
                      dir.file("data") + "\nDB_JOURNAL_FILE=" + journalSetting + "\n");
        load();
        Form1& f = *form;
        Form1State& state = Form1Probe::state(f);
        Form1Controls& ui = Form1Probe::ui(f);
        std::fill_n(state.PintWhite.begin(), kChannels, 6000);
        std::fill_n(state.PintDark.begin(), kChannels, 100);
        state.PbolWhiteFlg1 = state.PbolDarkFlg1 = true;
        state.PbolSUMCalc = false;
        ui.txtSUM->setText("3");
        ui.txtRemove->setText("0");
        ui.txtSmo->setText("16");
        ui.txtSeg->setText("8");
        ui.txtCalLow1->setText("10");
        ui.txtCalHigh1->setText("20");
        ui.txtR1Base->setText("1.5");
        ui.txtR1Coef[0]->setText("2");
        ui.txtR1Wave[0]->setText("700");
    }
    static std::unique_ptr<RcLibrary> makeLibrary() {
        auto library = std::make_unique<ScriptedRcLibrary>();
        library->channelCount = kChannels;
        library->frameGenerator = [](int given) {
            std::vector<std::uint16_t> frame(kChannels);
            for (int i = 0; i < kChannels; ++i) frame[i] = static_cast<std::uint16_t>(900 + 40 * i + given);
            return frame;
        };
        return library;
    }
    void setSaving(bool on) { Form1Probe::ui(*form).chkFileSave->setChecked(on); }
};

struct Row {
    std::string trigger, fileSet, fileRow, sourceRow, barcode, estimate, reason, letter, limitHigh, formula;
};

std::vector<Row> journalRows(const std::string& path) {
    JournalReader reader;
    EXPECT_EQ(reader.open(path), std::nullopt) << path;
    std::vector<Row> rows;
    reader.forEach({}, [&](const JournalRecord& r) {
        rows.push_back({std::string(r.cell("trigger")), std::string(r.cell("file_set")),
                        std::string(r.cell("file_row")), std::string(r.cell("source_row")),
                        std::string(r.cell("barcode")), std::string(r.cell("estimate")),
                        std::string(r.cell("reason")), std::string(r.cell("letter")),
                        std::string(r.cell("limit_high")), std::string(r.cell("formula"))});
    });
    return rows;
}

std::vector<std::string> fileLines(const std::string& path) {
    const std::string text = cp932ToUtf8(TempDir::read(path));
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        out.push_back(text.substr(from, at - from));
    return out;
}

}  // namespace

TEST(StationJournal, EveryMeasurementAndReadBackRowHasItsRow) {
    JournalStation st("journal/day.sqlite");  // relative: beside the program
    std::filesystem::create_directories(st.dir.path() / "journal");
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    st.setSaving(true);
    const std::string set = state.PstrFileName.toStdString();
    ui.txtBarcode->setText("LOT7-0001");
    ui.btnMeasureOne->click();  // saved, with an estimate
    state.PbolWhiteFlg1 = false;
    ui.btnMeasureOne->click();  // saved, without an estimate
    state.PbolWhiteFlg1 = true;
    st.setSaving(false);
    ui.btnMeasureOne->click();  // not saved
    // The saved S file read back (saving off): one row each.
    st.dialogs.files = {st.dir.file("data") + "/S" + set};
    f.btnFileRead_Click();
    const auto cRows = fileLines(st.dir.file("data") + "/C" + set);
    st.form.reset();  // the journal's thread writes what waits, then ends

    const auto rows = journalRows(st.dir.file("journal/day.sqlite"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].trigger, "single");
    EXPECT_EQ(rows[0].fileSet, set);
    EXPECT_EQ(rows[0].fileRow, "1");
    EXPECT_EQ(rows[0].barcode, "LOT7-0001");
    EXPECT_EQ(rows[0].limitHigh, "20.0");
    EXPECT_EQ(rows[0].formula, "1.5;2@700");
    EXPECT_EQ(rows[1].fileRow, "2");
    EXPECT_EQ(rows[1].estimate, "");
    EXPECT_NE(rows[1].reason.find("白色基準が読み込まれていない"), std::string::npos) << rows[1].reason;
    EXPECT_EQ(rows[1].letter, "C");
    EXPECT_EQ(rows[2].fileSet, "");  // saving off: no set, still a row
    EXPECT_EQ(rows[3].trigger, "readback");
    EXPECT_EQ(rows[3].sourceRow, "1");
    EXPECT_EQ(rows[4].sourceRow, "2");
    // The letters and estimates of the C file's rows are the journal's.
    ASSERT_EQ(cRows.size(), 10u + 2u);  // ten header lines
    for (int k = 0; k < 2; ++k) {
        const std::string& c = cRows[10 + static_cast<std::size_t>(k)];
        const std::string letter = c.substr(c.find(",", c.find(",") + 1) + 1, 1);
        EXPECT_EQ(letter, rows[static_cast<std::size_t>(k)].letter) << c;
        if (!rows[static_cast<std::size_t>(k)].estimate.empty()) {
            const double journal = std::stod(rows[static_cast<std::size_t>(k)].estimate);
            EXPECT_NE(c.find("," + formatFixed(journal, 2) + ","), std::string::npos) << c;
        }
    }
    // A read-back row is judged by its own estimate, as the measurement was.
    EXPECT_EQ(rows[3].letter, rows[0].letter);
}

TEST(StationJournal, JournalThatCannotBeWrittenIsSaidAndMeasuringGoesOn) {
    JournalStation st("no/such/folder/j.sqlite");
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    ui.btnMeasureOne->click();
    ui.btnMeasureOne->click();
    // The failure comes from the journal's thread through the event queue.
    QElapsedTimer waited;
    waited.start();
    while (!st.logContains("[ERROR] 測定記録ファイルに書き込めません。") && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(st.logContains("[ERROR] 測定記録ファイルに書き込めません。"));
    EXPECT_TRUE(st.logContains("Measure:1"));
    int failures = 0;
    for (const std::string& line : st.log()) failures += line.find("測定記録ファイル") != std::string::npos;
    EXPECT_EQ(failures, 1) << "said once, not at every measurement";
    // And on the working screen, where the operator looks.
    EXPECT_FALSE(ui.lblAlert->isHidden());
    EXPECT_TRUE(ui.lblAlert->text().contains(QStringLiteral("記録エラー")))
        << ui.lblAlert->text().toStdString();
}
