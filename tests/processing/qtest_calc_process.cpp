/*
 * Tests how CalcProcess turns a chosen spectrum into an estimate, and what it leaves behind when
 * it cannot. The station supplies references, two spectra and a one-term formula; the argument
 * then picks the spectrum, PintDispVal for true and PintGetVal for false. The outcome carries the
 * estimate or a reason, while the evaluated spectra stay in the form's state arrays, where the
 * tests look for leftovers. The last test checks the axis that puts 700 nm at channel 213, the
 * index read in most checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "screens/FormEasyDisp.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// A station with the default axis, both references loaded and a sample whose
// absorbance rises steadily, so the first difference is the same positive
// value nearly everywhere.
struct EvaluatingStation : TestStation {
    EvaluatingStation() {
        // The channel count is set before the axis is built, because the step is the range divided
        // by it: 240 nm / 512 = 0.46875 nm.
        Form1Probe::state(*form).CH_MAX = 512;
        form->setWLRange(600, 840);
        form->setWLAxis();
        Form1Probe::state(*form).PintWhite.fill(0);
        Form1Probe::state(*form).PintDark.fill(0);
        for (int i = 0; i < 512; ++i) {
            Form1Probe::state(*form).PintWhite[i] = 10000;
            Form1Probe::state(*form).PintDark[i] = 100;
            // Falls from 9000 to 4912 at channel 511, so it stays above the dark level of 100.
            // PintGetVal is flat instead, which lets a test tell the two spectra apart.
            Form1Probe::state(*form).PintDispVal[i] = 9000 - 8 * i;
            Form1Probe::state(*form).PintGetVal[i] = 5000;
        }
        Form1Probe::state(*form).PbolWhiteFlg1 = true;
        Form1Probe::state(*form).PbolDarkFlg1 = true;
        Form1Probe::ui(*form).txtR1Base->setText("1.5");
        Form1Probe::ui(*form).txtR1Coef[0]->setText("2");
        Form1Probe::ui(*form).txtR1Wave[0]->setText("700");
    }
};

}  // namespace

TEST(CalcProcess, EvaluatesTheChosenSpectrumWithTheFieldsAsTheyStandAtTheCall) {
    EvaluatingStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    double estimate = f.CalcProcess(true).estimate.value();
    EXPECT_GT(state.ParAbs1st[213], 0.0);
    EXPECT_DOUBLE_EQ(estimate, 1.5 + 2 * state.ParAbs1st[213]);
    EXPECT_EQ(state.ParAbs1st[504], 0.0);  // h = 4, s = 4: written up to 503

    // 0.5 nm / 0.46875 nm is 1.07, hence one channel. The last index written moves from 511 - 4 -
    // 4 = 503 to 511 - 4 - 1 = 506.
    ui.txtSeg->setText("0.5");  // s = 1: a smaller difference, written further up
    double narrower = f.CalcProcess(true).estimate.value();
    EXPECT_LT(narrower, estimate);
    EXPECT_NE(state.ParAbs1st[506], 0.0);

    EXPECT_EQ(f.CalcProcess(false).estimate, 1.5);  // the frame is flat: every difference is 0
    EXPECT_TRUE(st.log().empty());
}

// Without an estimate the arrays hold no earlier measurement's spectra, and
// the log box says why once for a measurement (not for each of its frames).
TEST(CalcProcess, MissingReferenceGivesNoEstimateAndClearsTheArrays) {
    for (bool white : {false, true}) {
        EvaluatingStation st;
        Form1& f = *st.form;
        Form1State& state = Form1Probe::state(f);
        // A good evaluation fills the arrays first; otherwise the zero checks below could pass on
        // arrays that were never written.
        f.CalcProcess(true);
        (white ? state.PbolWhiteFlg1 : state.PbolDarkFlg1) = false;
        const EvaluationOutcome frame = f.CalcProcess(false);
        EXPECT_FALSE(frame.estimate);
        EXPECT_TRUE(st.log().empty());
        const EvaluationOutcome outcome = f.CalcProcess(true);
        EXPECT_EQ(outcome.reason, white ? NoEstimate::NoWhite : NoEstimate::NoDark);
        EXPECT_FALSE(Form1Probe::spectraEvaluated(f));
        EXPECT_EQ(state.ParAbs1st[213], 0.0);
        EXPECT_EQ(state.ParAbs[100], 0.0);
        ASSERT_EQ(st.log().size(), 1u);
        EXPECT_NE(st.log()[0].find(white ? "白色基準" : "暗基準"), std::string::npos);
    }
}

TEST(CalcProcess, FormulaErrorIsLoggedOncePerEvaluationAndKeepsTheSpectra) {
    EvaluatingStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    // The wavelength stays at 700, so the term is still switched on and its empty coefficient
    // counts as an input error.
    ui.txtR1Coef[0]->clear();
    const EvaluationOutcome outcome = f.CalcProcess(true);
    EXPECT_FALSE(outcome.estimate);
    EXPECT_EQ(outcome.reason, NoEstimate::Formula);
    EXPECT_TRUE(Form1Probe::spectraEvaluated(f));
    EXPECT_GT(state.ParAbs1st[213], 0.0);
    auto log = st.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "検量式の入力に間違いがあります。");
    EXPECT_NE(log[1].find("係数(1)"), std::string::npos);
}

TEST(CalcProcess, UnusableWidthsAreRefusedWithoutNotANumber) {
    // 0.2 nm is 0.43 of a channel, which leaves a width of 0 channels; the other two are a
    // negative width and an empty field.
    for (const char* smoothing : {"0.2", "-4", ""}) {
        EvaluatingStation st;
        Form1& f = *st.form;
        Form1State& state = Form1Probe::state(f);
        Form1Controls& ui = Form1Probe::ui(f);
        f.CalcProcess(true);
        ui.txtSmo->setText(smoothing);
        const EvaluationOutcome outcome = f.CalcProcess(true);
        EXPECT_FALSE(outcome.estimate) << smoothing;
        EXPECT_EQ(outcome.reason, NoEstimate::Width) << smoothing;
        EXPECT_EQ(state.ParAbsSm[100], 0.0) << smoothing;
        EXPECT_TRUE(st.logContains("スムージング幅")) << smoothing;
    }
    EvaluatingStation st;
    Form1Probe::state(*st.form).CH_MAX = 1;
    EXPECT_EQ(st.form->CalcProcess(true).reason, NoEstimate::ChannelCount);
    EXPECT_TRUE(st.logContains("チャンネル数 1"));
}

TEST(WavelengthAxisOfTheStation, RangeAxisAndChannelConversion) {
    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    state.CH_MAX = 512;
    f.setWLRange(600, 840);
    f.setWLAxis();
    EXPECT_EQ(state.PdblWaveUnit, 0.46875);
    EXPECT_EQ(state.PdblWLAxis[511], 839.53125);
    EXPECT_EQ(state.PdblWLAxis[512], 0.0);
    EXPECT_EQ(f.getWLtoCH(700), 213);
    // 599.8 nm lies 0.43 steps below the start and still gives channel 0, so the conversion does
    // not round down; 599 nm lies 2.13 steps below and gives -2.
    EXPECT_EQ(f.getWLtoCH(599.8), 0);
    EXPECT_EQ(f.getWLtoCH(599), -2);
    EXPECT_EQ(f.getWLtoCH(840), 512);
}
