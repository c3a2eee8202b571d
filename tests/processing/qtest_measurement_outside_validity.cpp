// A measurement outside the range of validity of the loaded formula keeps
// its estimate and judgement; the log box says once per measurement what
// lies outside. A typed or edited formula, and a formula file that records
// no range, flag nothing.

#include <gtest/gtest.h>

#include "base/NumberFormat.h"
#include "support/ScriptedRcLibrary.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kChannels = 64;
constexpr int kChannelOf700 = 25;  // 600 to 856 nm over 64 channels: 4 nm each

struct MeasuringStation : TestStation {
    explicit MeasuringStation(ScriptedRcLibrary* library = new ScriptedRcLibrary)
        : TestStation(std::unique_ptr<RcLibrary>(library)) {
        library->channelCount = kChannels;
        library->frameGenerator = [](int given) {
            std::vector<std::uint16_t> frame(kChannels);
            for (int i = 0; i < kChannels; ++i) frame[i] = static_cast<std::uint16_t>(900 + 40 * i + given);
            return frame;
        };
        writeSettings("[DB_DATA]\nDATA026=" + std::to_string(kChannels) + "\nDATA027=600\nDATA028=856\n");
        load();
        Form1& f = *form;
        Form1State& state = Form1Probe::state(f);
        Form1Controls& ui = Form1Probe::ui(f);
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
    }
    // A formula file of the builder's layout: 1.5 + 2 x D(700 nm), with the
    // given range and leverage lines.
    void loadFormula(const std::string& ranges, const std::string& leverage) {
        form->subCalLoad(QString::fromStdString(
            dir.write("f.fcd",
                      "Tavrilo calibration formula\r\nSmoothing,16\r\nSegment,8\r\n3\r\n4\r\n"
                      "Derivative,11,first\r\nReferenceRange,0,30\r\n" +
                          ranges + "\r\n" + leverage +
                          "\r\nSamples,20\r\nIntercept,1.5\r\nTerm1,2,700\r\nTerm2,0,700\r\n")));
    }
    std::vector<std::string> said() const {
        std::vector<std::string> lines;
        for (const std::string& line : log())
            if (line.starts_with("検量範囲外")) lines.push_back(line);
        return lines;
    }
};

}  // namespace

TEST(MeasurementOutsideValidity, IsSaidOncePerMeasurementAndKeepsItsEstimate) {
    MeasuringStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    ui.btnDiff1->click();
    ui.txtR1Base->setText("1.5");  // typed: no range to leave
    ui.txtR1Coef[0]->setText("2");
    ui.txtR1Wave[0]->setText("700");
    ui.btnMeasureOne->click();
    const double d = state.ParAbs1st[kChannelOf700];
    ASSERT_NE(d, 0.0);
    const QString estimate = ui.lblCalcAns1->text();
    const QString letter = ui.lblCalcMoji1->text();
    ASSERT_NE(estimate, "----");
    const auto text = [](double v) { return formatGeneral(v); };
    const std::string around = text(d - std::abs(d)) + "," + text(d + std::abs(d));
    const std::string below = text(d - 3 * std::abs(d)) + "," + text(d - 2 * std::abs(d));
    // One term about the mean d: leverage 1/20 + (x - m)^2 / S with S^-1 = 1 / d^2
    // (about 1.05 far from it; each measurement's frames differ a little).
    const std::string design = ",TermMeans," + text(d) + ",InverseSSP," + text(1 / (d * d));
    const std::string farDesign =
        ",TermMeans," + text(d + 0.5 * std::abs(d)) + ",InverseSSP," + text(4 / (d * d));

    const struct {
        const char* name;
        std::string ranges, leverage;
        std::vector<std::string> parts;  // of the line said; none: nothing said
    } cases[] = {
        {"inside", "TermRanges," + around, "LeverageLimit,0.6" + design, {}},
        {"term outside", "TermRanges," + below, "LeverageLimit,0.6" + design, {"項1 (700 nm) の値 "}},
        {"leverage above the limit",
         "TermRanges," + around,
         "LeverageLimit,0.6" + farDesign,
         {"てこ比 1.0", "(上限 0.6)"}},
        {"an older file: ranges only", "TermRanges," + below, "LeverageLimit,0.6", {"項1 (700 nm)"}},
        {"a file without the lines", "7", "8", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        st.loadFormula(c.ranges, c.leverage);
        ui.txtDisp->clear();
        ui.btnMeasureOne->click();
        EXPECT_EQ(ui.lblCalcAns1->text(), estimate);
        EXPECT_EQ(ui.lblCalcMoji1->text(), letter);
        const auto said = st.said();
        ASSERT_EQ(said.size(), c.parts.empty() ? 0u : 1u);
        for (const std::string& part : c.parts)
            EXPECT_NE(said.back().find(part), std::string::npos) << said.back();
    }

    // Edited after loading, the formula is no longer the one the range belongs to.
    st.loadFormula("TermRanges," + below, "LeverageLimit,0.6" + design);
    ui.txtR1Coef[0]->setText("2.0");
    ui.txtDisp->clear();
    ui.btnMeasureOne->click();
    EXPECT_TRUE(st.said().empty());
}
