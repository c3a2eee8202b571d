// The demo station as `make run` starts it: made into a fresh folder, then
// loaded by a station with its own simulated spectrometer.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "DemoStation.h"
#include "FormulaFit.h"
#include "device/SimulatedSpectrometer.h"
#include "processing/NumberFormat.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

TEST(FormulaFit, FindsTheChannelsAndCoefficientsOfAnExactRelation) {
    std::vector<std::vector<double>> d;
    std::vector<double> y;
    for (int s = 0; s < 12; ++s) {
        std::vector<double> row(40);
        for (int c = 0; c < 40; ++c) row[c] = std::sin(0.7 * s * (c + 1) + c);
        y.push_back(2.0 + 3.0 * row[5] - 1.0 * row[20]);
        d.push_back(row);
    }
    const auto fit = demo::fitFormula(d, y, 0, 40, 4, 2, 3);
    ASSERT_EQ(fit.channels.size(), 2u);
    std::set<int> chosen(fit.channels.begin(), fit.channels.end());
    EXPECT_EQ(chosen, (std::set<int>{5, 20}));
    EXPECT_NEAR(fit.intercept, 2.0, 1e-9);
    for (std::size_t t = 0; t < 2; ++t)
        EXPECT_NEAR(fit.coefficients[t], fit.channels[t] == 5 ? 3.0 : -1.0, 1e-9);
    EXPECT_NEAR(fit.r2, 1.0, 1e-12);
}

TEST(DemoStation, FreshStationEstimatesAndJudgesEachSimulatedSample) {
    TestStation st(std::make_unique<SimulatedSpectrometer>(4242));
    std::ostringstream made;
    ASSERT_TRUE(demo::makeDemoStation(st.dir.path().string(), made)) << made.str();
    st.load();
    Form1& f = *st.form;
    ASSERT_FALSE(f.quitRequested());
    EXPECT_EQ(f.CH_MAX, 512);
    EXPECT_TRUE(f.PbolWhiteFlg1);
    EXPECT_TRUE(f.PbolDarkFlg1);
    EXPECT_FALSE(f.txtR1Base->text().isEmpty());
    EXPECT_EQ(f.txtSaveFolder->text().toStdString(), (st.dir.path() / "data").string());

    auto& sim = static_cast<SimulatedSpectrometer&>(*st.rc);
    f.chkFileSave->setChecked(true);
    const std::string set = f.PstrFileName.toStdString();
    std::set<std::string> letters;
    for (int k = 0; k < 8; ++k) {
        f.btnMeasureOne_Click();
        ASSERT_EQ(st.log().back(), "Measure:1");
        // The simulator places a new sample every ten frames: one per measurement.
        const double estimate = *parseDouble(f.lblCalcAns1->text().toStdString());
        EXPECT_NEAR(estimate, sim.sampleProperty(), 1.5) << "sample " << k + 1;
        letters.insert(f.lblCalcMoji1->text().toStdString());
    }
    EXPECT_GE(letters.size(), 2u);
    EXPECT_EQ(f.PlngFileNum, 8);
    const std::string rows = TempDir::read((st.dir.path() / "data" / ("S" + set)).string());
    EXPECT_NE(rows.find("\r\n8, ,"), std::string::npos);
}
