// A measurement whose evaluation is refused or cannot run is never passed off
// as a result: no estimate shown, letter C with the error sound, the reason in
// the log box, and its own rows in all five files (raw counts kept, no other
// measurement's spectra under its number).

#include <gtest/gtest.h>

#include <QColor>

#include "base/TextEncoding.h"
#include "screens/FormEasyDisp.h"
#include "support/ScriptedRcLibrary.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_ShownColours.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kChannels = 64;

std::vector<std::string> lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
        out.push_back(bytes.substr(from, at - from));
    return out;
}

struct MeasuringStation : TestStation {
    explicit MeasuringStation(ScriptedRcLibrary* library = new ScriptedRcLibrary)
        : TestStation(std::unique_ptr<RcLibrary>(library)) {
        library->channelCount = kChannels;
        library->frameGenerator = [](int given) {
            std::vector<std::uint16_t> frame(kChannels);
            for (int i = 0; i < kChannels; ++i) frame[i] = static_cast<std::uint16_t>(900 + 40 * i + given);
            return frame;
        };
        writeSettings("[DB_DATA]\nDATA026=" + std::to_string(kChannels) +
                      "\nDATA027=600\nDATA028=856\n[DB_INFO]\nDB_SAVE_FOLDER=" + dir.file("data") + "\n");
        load();
        Form1& f = *form;
        Form1State& state = Form1Probe::state(f);
        Form1Controls& ui = Form1Probe::ui(f);
        Form1Probe::easyDisp(f) = new FormEasyDisp(form.get(), dialogs);
        state.PintWhite.fill(0);
        state.PintDark.fill(0);
        std::fill_n(state.PintWhite.begin(), kChannels, 6000);
        std::fill_n(state.PintDark.begin(), kChannels, 100);
        state.PbolWhiteFlg1 = state.PbolDarkFlg1 = true;
        state.PbolSUMCalc = false;
        ui.txtSUM->setText("3");
        ui.txtRemove->setText("0");
        ui.txtSampleOffset->setText("0");
        ui.txtSmo->setText("16");
        ui.txtSeg->setText("8");
        ui.txtCalLow1->setText("10");
        ui.txtCalHigh1->setText("20");
        ui.txtR1Base->setText("1.5");
        ui.txtR1Coef[0]->setText("2");
        ui.txtR1Wave[0]->setText("700");
        ui.chkFileSave->setChecked(true);
    }
    std::vector<std::string> file(const char* prefix) const {
        return lines(cp932ToUtf8(TempDir::read(dir.file("data") + "/" + prefix +
                                               Form1Probe::state(*form).PstrFileName.toStdString())));
    }
};

}  // namespace

TEST(MeasurementWithoutEstimate, IsShownJudgedSoundedAndSavedAsSuch) {
    const struct {
        const char* smoothing;
        bool white;
        const char* reason;
    } cases[] = {
        {"0.2", true, "スムージング幅 0.2 nm は 0 チャンネル"},
        {"16", false, "白色基準が読み込まれていない"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        MeasuringStation st;
        Form1& f = *st.form;
        Form1State& state = Form1Probe::state(f);
        Form1Controls& ui = Form1Probe::ui(f);
        ASSERT_TRUE(Form1Probe::fileSet(f).saving());
        ui.btnMeasureOne->click();  // a good measurement first: judged A
        ASSERT_EQ(ui.lblCalcMoji1->text(), "A") << ui.txtDisp->toPlainText().toStdString();
        const std::string okSound = st.sound.played.back();
        const std::string goodA = st.file("A").back();

        ui.txtSmo->setText(c.smoothing);
        state.PbolWhiteFlg1 = c.white;
        st.sound.played.clear();
        ui.btnMeasureOne->click();

        EXPECT_EQ(ui.lblCalcAns1->text(), "----");
        EXPECT_EQ(Form1Probe::easyDisp(f)->lblCalcAns->text(), "----");
        EXPECT_EQ(ui.lblCalcMoji1->text(), "C");
        EXPECT_EQ(Form1Probe::easyDisp(f)->lblCalcMoji->text(), "C");
        EXPECT_EQ(shownBackColour(ui.lblCalcMoji1), QColor(255, 85, 85));
        ASSERT_EQ(st.sound.played.size(), 1u);
        EXPECT_NE(st.sound.played.back(), okSound);
        EXPECT_TRUE(st.logContains(c.reason));
        EXPECT_TRUE(ui.txtR1Ans->toPlainText().endsWith("2 : ----"));
        EXPECT_EQ(ui.lblFileNum->text(), "2");

        // Every file holds the measurement once, under its own number.
        const std::string emptyEstimates = ",,,,0.00,0.00,0.00,0.00,0.00,0.00,0.00,";
        EXPECT_EQ(st.file("C").back(), "2,,C," + emptyEstimates);
        const auto s = st.file("S");
        EXPECT_TRUE(s.back().starts_with("2,,C,,,,,0.0000,")) << s.back();
        EXPECT_TRUE(s.back().ends_with(",3345,3385,3425")) << s.back();  // the raw counts of its last frame
        for (const char* prefix : {"A", "D1_", "D2_"}) {
            const auto rows = st.file(prefix);
            ASSERT_EQ(rows.size(), s.size()) << prefix;
            EXPECT_TRUE(rows.back().starts_with("2,,C,,")) << prefix;
            EXPECT_TRUE(rows.back().ends_with(",0.0000," + std::string(kChannels - 1, ','))) << prefix;
        }
        EXPECT_NE(st.file("A").back().substr(4), goodA.substr(4));
    }
}

// No formula at all (a formula file that is gone, fields left empty) is no
// result: "----", letter C with the error sound, the reason in the log box
// once per measurement however many frames it has, "C" in the files.
TEST(MeasurementWithoutEstimate, NoFormulaIsNoResultSaidOncePerMeasurement) {
    MeasuringStation st;
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    ui.txtSUM->setText("5");
    ui.txtR1Base->clear();
    ui.txtR1Coef[0]->clear();
    ui.txtR1Wave[0]->clear();
    const auto reasonCount = [&st] {
        int n = 0;
        for (const std::string& line : st.log()) n += line.find("検量式がありません") != std::string::npos;
        return n;
    };
    ui.btnMeasureOne->click();
    EXPECT_EQ(ui.lblCalcAns1->text(), "----");
    EXPECT_EQ(ui.lblCalcMoji1->text(), "C");
    EXPECT_EQ(shownBackColour(ui.lblCalcMoji1), QColor(255, 85, 85));
    EXPECT_EQ(reasonCount(), 1);
    EXPECT_TRUE(st.file("C").back().starts_with("1,,C,,")) << st.file("C").back();
    ui.btnMeasureOne->click();
    EXPECT_EQ(reasonCount(), 2);

    // An intercept alone is a formula.
    ui.txtR1Base->setText("12.3");
    ui.btnMeasureOne->click();
    EXPECT_EQ(ui.lblCalcAns1->text(), "12.30");
    EXPECT_EQ(ui.lblCalcMoji1->text(), "B");
    EXPECT_EQ(reasonCount(), 2);
}

// Reading a saved file back makes no judgement of its own, but a row without
// an estimate is "C" whatever letter the last measurement showed.
TEST(MeasurementWithoutEstimate, ReadBackRowsWithoutEstimateAreC) {
    MeasuringStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    ui.txtCalLow1->setText("-1000");
    ui.txtCalHigh1->setText("1000");
    ui.btnMeasureOne->click();
    ASSERT_EQ(ui.lblCalcMoji1->text(), "B") << ui.txtDisp->toPlainText().toStdString();
    const std::string saved = st.dir.file("data") + "/S" + state.PstrFileName.toStdString();

    ui.txtSmo->setText("0.2");  // no channel: no estimate for any row
    st.dialogs.files.push_back(saved);
    ui.btnFileRead->click();

    EXPECT_EQ(ui.lblFileNum->text(), "1");
    for (const char* prefix : {"S", "A", "D1_", "D2_"}) {
        const auto rows = st.file(prefix);
        ASSERT_GE(rows.size(), 2u) << prefix;
        EXPECT_TRUE(rows[rows.size() - 2].starts_with("1,,B,")) << prefix << ": " << rows[rows.size() - 2];
        EXPECT_TRUE(rows.back().starts_with("1,,C,,")) << prefix << ": " << rows.back();
    }
    EXPECT_EQ(ui.lblCalcMoji1->text(), "B");  // the display is not touched
}
