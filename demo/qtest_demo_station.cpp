// The demo station as `make run` starts it: made into a fresh folder, then
// loaded by a station with its own simulated spectrometer.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "DemoStation.h"
#include "base/NumberFormat.h"
#include "device/SimulatedSpectrometer.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"
#include "tools/Calibrating.h"
#include "tools/ToolSettings.h"

using namespace Lumedra;
using namespace Lumedra::test;

// Makes the demo folder first and loads the station from it afterwards, then measures eight times
// and compares each estimate on the screen with the property the simulator holds for that sample.
TEST(DemoStation, FreshStationEstimatesAndJudgesEachSimulatedSample) {
    TestStation st(std::make_unique<SimulatedSpectrometer>(4242));
    std::ostringstream made;
    ASSERT_TRUE(demo::makeDemoStation(st.dir.path().string(), made)) << made.str();
    st.load();
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    ASSERT_FALSE(st.endRequested);
    EXPECT_EQ(state.CH_MAX, 512);
    EXPECT_TRUE(state.PbolWhiteFlg1);
    EXPECT_TRUE(state.PbolDarkFlg1);
    EXPECT_FALSE(ui.txtR1Base->text().isEmpty());
    EXPECT_EQ(ui.txtSaveFolder->text().toStdString(), (st.dir.path() / "data").string());

    // The station was constructed with this very type, so the cast needs no run-time check.
    auto& sim = static_cast<SimulatedSpectrometer&>(*st.rc);
    ui.chkFileSave->setChecked(true);
    // The set's name is kept from before the first measurement; with an S in front it names the
    // data file read at the end.
    const std::string set = state.PstrFileName.toStdString();
    std::set<std::string> letters;
    for (int k = 0; k < 8; ++k) {
        f.btnMeasureOne_Click();
        // A measurement that did not finish would leave the old estimate on the label, so the test
        // stops here.
        ASSERT_EQ(st.log().back(), "Measure:1");
        // The simulator places a new sample every ten frames: one per measurement.
        const double estimate = *parseDouble(ui.lblCalcAns1->text().toStdString());
        EXPECT_NEAR(estimate, sim.sampleProperty(), 1.5) << "sample " << k + 1;
        letters.insert(ui.lblCalcMoji1->text().toStdString());
    }
    // One letter for all eight samples would mean the judgement does not react to the property.
    EXPECT_GE(letters.size(), 2u);
    EXPECT_EQ(Form1Probe::fileSet(f).counter(), 8);
    const std::string rows = TempDir::read((st.dir.path() / "data" / ("S" + set)).string());
    // The line break in front ties the 8 to the start of a row, so a cell or a number ending in 8
    // does not match.
    EXPECT_NE(rows.find("\r\n8, ,"), std::string::npos);
}

TEST(DemoStation, LeavesItsSamplesForTheBuilderWhichRebuildsItsFormula) {
    TestStation st(std::make_unique<SimulatedSpectrometer>(4242));
    std::ostringstream made;
    ASSERT_TRUE(demo::makeDemoStation(st.dir.path().string(), made)) << made.str();
    const auto file = [&](const char* name) { return (st.dir.path() / name).string(); };
    const std::string reference = TempDir::read(file("samples-ref.csv"));
    // The rows run from 1 to 24, the same number the builder reports as used further down.
    EXPECT_TRUE(reference.starts_with("number,property\r\n1,"));
    EXPECT_NE(reference.find("\r\n24,"), std::string::npos);

    // As the README tells a user to run it: the station's own settings file,
    // the demo's widths kept as the demo keeps them.
    std::ostringstream out, err;
    ToolSettings settings;
    ASSERT_FALSE(loadToolSettings(file("Tavrilo.ini"), settings));
    // Both widths are joined with a slash into the single value that --widths takes.
    const std::string widths = settings.smoothingText + "/" + settings.segmentText;
    ASSERT_EQ(runCalibrate({"--settings", file("Tavrilo.ini"), "--reference", file("samples-ref.csv"),
                            "--out", file("again"), "--widths", widths, file("samples.csv")},
                           st.dir.path().string(), out, err),
              0)
        << err.str();
    EXPECT_NE(out.str().find("samples used: 24\n"), std::string::npos) << out.str();
    // The whole files are compared, so a difference in one digit or line ending already fails.
    EXPECT_EQ(TempDir::read(file("again/formula.fcd")), TempDir::read(file("demo.fcd")));
}
