#include <gtest/gtest.h>

#include <cmath>

#include "graphs/SpectrumChart.h"
#include "screens/Layout.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_ShownColours.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kChannels = 8;

// A station with an eight-channel axis from 600 nm in 30 nm steps and the
// charts prepared the way start-up leaves them.
class Charts : public ::testing::Test {
protected:
    void SetUp() override {
        state.CH_MAX = kChannels;
        state.PdblWaveLower = 600;
        state.PdblWaveUpper = 840;
        state.PdblWaveUnit = 30;
        for (int i = 0; i < kChannels; ++i) state.PdblWLAxis[i] = 600 + 30 * i;
        ui.textBox3->setText("60000");
        ui.txtYLower->setText("-0.5");
        ui.txtYUpper->setText("0.5");
        state.PbolGraphClear = false;
        f.SetGraph();
    }

    // A finished measurement: spectra that tell the measurements apart, then drawing.
    void measure(int n, int mode = 2) {
        for (int i = 0; i < kChannels; ++i) {
            state.PintDispVal[i] = 1000 * n + i;
            state.ParAbs1st[i] = 0.01 * n + 0.001 * i;
            state.ParAbs2nd[i] = -0.01 * n - 0.001 * i;
            state.PintWhite[i] = 50000 + i;
            state.PintDark[i] = 500 + i;
        }
        f.DrawGraph(mode);
    }

    // The values of a drawn curve's channels (gap and end point left out).
    static std::vector<double> channels(const SpectrumChart* chart, int series, int curve) {
        const auto points = chart->curvePoints(series, curve);
        std::vector<double> out;
        for (std::size_t i = 1; i + 1 < points.size(); ++i) out.push_back(points[i].y.value_or(NAN));
        return out;
    }
    static void expectCurve(const std::vector<double>& got, const std::vector<double>& want) {
        ASSERT_EQ(got.size(), want.size());
        double span = 0;
        for (double w : want) span = std::max(span, std::fabs(w));
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], span * 1e-4 + 1e-12) << i;
    }
    static std::vector<double> sample(int n) {
        std::vector<double> v;
        for (int i = 0; i < kChannels; ++i) v.push_back(1000 * n + i);
        return v;
    }
    static std::vector<double> firstDifference(int n) {
        std::vector<double> v;
        for (int i = 0; i < kChannels; ++i) v.push_back(0.01 * n + 0.001 * i);
        return v;
    }
    static bool isZeroLine(const SpectrumChart* chart, int series, int curve) {
        const auto p = chart->curvePoints(series, curve);
        return p.size() == 2 && p[0].x == 600 && p[1].x == 840 && p[0].y == 0.0 && p[1].y == 0.0;
    }

    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
};

TEST_F(Charts, CurveRunsFromAGapThroughEveryChannelToAnEndPointAtZero) {
    measure(3);
    const auto points = ui.chart1->curvePoints(1, 0);
    ASSERT_EQ(points.size(), kChannels + 2u);
    EXPECT_EQ(points.front().x, 600);
    EXPECT_FALSE(points.front().y.has_value());
    for (int i = 0; i < kChannels; ++i) EXPECT_EQ(points[i + 1].x, 600 + 30 * i);
    EXPECT_EQ(points.back().x, 870);  // upper end plus one step
    EXPECT_EQ(points.back().y, 0.0);
    expectCurve(channels(ui.chart1, 1, 0), sample(3));
    expectCurve(channels(ui.chart2, 1, 0), firstDifference(3));
}

TEST_F(Charts, WithoutClearingTheHistoriesGrowAndTheLatestHoldsTheLastMeasurement) {
    for (int n = 1; n <= 3; ++n) measure(n);
    // chart1's history starts with the zero line of the SetGraph call.
    ASSERT_EQ(ui.chart1->curveCount(0), 4);
    EXPECT_TRUE(isZeroLine(ui.chart1, 0, 0));
    ASSERT_EQ(ui.chart2->curveCount(0), 3);
    for (int n = 1; n <= 3; ++n) {
        expectCurve(channels(ui.chart1, 0, n), sample(n));
        expectCurve(channels(ui.chart2, 0, n - 1), firstDifference(n));
    }
    for (SpectrumChart* chart : {ui.chart1, ui.chart2}) ASSERT_EQ(chart->curveCount(1), 1);
    expectCurve(channels(ui.chart1, 1, 0), sample(3));
    expectCurve(channels(ui.chart2, 1, 0), firstDifference(3));
    // The references and chart2's zero line hold one curve each.
    EXPECT_EQ(ui.chart1->curveCount(3), 1);
    EXPECT_EQ(ui.chart1->curveCount(4), 1);
    ASSERT_EQ(ui.chart2->curveCount(3), 1);
    EXPECT_TRUE(isZeroLine(ui.chart2, 3, 0));
}

TEST_F(Charts, ClearingEveryTimeKeepsOnlyTheLastMeasurement) {
    f.btnGraphClear_Click();
    ASSERT_TRUE(state.PbolGraphClear);
    for (int n = 1; n <= 2; ++n) {
        f.SetGraph();  // as at every single start: one more zero line, cleared by the drawing
        measure(n);
        for (SpectrumChart* chart : {ui.chart1, ui.chart2}) {
            ASSERT_EQ(chart->curveCount(0), 1);
            ASSERT_EQ(chart->curveCount(1), 1);
        }
        expectCurve(channels(ui.chart1, 0, 0), sample(n));
        expectCurve(channels(ui.chart1, 1, 0), sample(n));
        expectCurve(channels(ui.chart2, 0, 0), firstDifference(n));
    }
}

TEST_F(Charts, ReadingBackDrawsIntoTheHistoriesOnly) {
    measure(1);
    measure(7, 0);
    measure(8, 0);
    EXPECT_EQ(ui.chart1->curveCount(0), 4);
    EXPECT_EQ(ui.chart2->curveCount(0), 3);
    expectCurve(channels(ui.chart1, 0, 3), sample(8));
    expectCurve(channels(ui.chart1, 1, 0), sample(1));
    expectCurve(channels(ui.chart2, 1, 0), firstDifference(1));
}

TEST_F(Charts, ClearingEmptiesHistoriesAndLatestButKeepsReferencesAndZeroLines) {
    for (int n = 1; n <= 3; ++n) measure(n);
    f.btnClear_Click();
    ASSERT_EQ(ui.chart1->curveCount(0), 1);  // the zero line of the SetGraph that follows
    EXPECT_TRUE(isZeroLine(ui.chart1, 0, 0));
    EXPECT_EQ(ui.chart2->curveCount(0), 0);
    for (SpectrumChart* chart : {ui.chart1, ui.chart2}) {
        EXPECT_EQ(chart->curveCount(1), 0);
        EXPECT_EQ(chart->curveCount(2), 0);
    }
    EXPECT_EQ(ui.chart1->curveCount(3), 1);
    EXPECT_EQ(ui.chart1->curveCount(4), 1);
    EXPECT_EQ(ui.chart2->curveCount(3), 1);
}

TEST_F(Charts, DerivativeChoiceAppliesToLaterDrawingsOnly) {
    measure(1);
    f.btnDiff2_Click();
    EXPECT_FALSE(state.PbolDiff1);
    EXPECT_TRUE(state.PbolDiff2);
    EXPECT_EQ(ui.btnDiff2->text(), "■");
    EXPECT_EQ(ui.btnDiff1->text(), QString(QChar(0x3000)));
    EXPECT_EQ(ui.chart2->curveCount(0), 1);  // nothing redrawn
    expectCurve(channels(ui.chart2, 0, 0), firstDifference(1));
    measure(2);
    std::vector<double> second;
    for (int i = 0; i < kChannels; ++i) second.push_back(-0.02 - 0.001 * i);
    expectCurve(channels(ui.chart2, 0, 1), second);
    expectCurve(channels(ui.chart2, 0, 0), firstDifference(1));
    f.btnDiff1_Click();
    EXPECT_TRUE(state.PbolDiff1);
    EXPECT_EQ(ui.btnDiff1->text(), "■");
}

TEST_F(Charts, AllZeroGraphSettingsGiveTheDefaultAxes) {
    for (SpectrumChart* chart : {ui.chart1, ui.chart2}) {
        const ChartAxis& x = chart->axis(ChartAxisId::Horizontal);
        EXPECT_EQ(x.minimum, 600);
        EXPECT_EQ(x.maximum, 840);
        EXPECT_EQ(x.interval, 50);
        EXPECT_EQ(chart->axisTicks(ChartAxisId::Horizontal), (std::vector<double>{600, 650, 700, 750, 800}));
    }
    const ChartAxis& y1 = ui.chart1->axis(ChartAxisId::Vertical);
    EXPECT_EQ(y1.minimum, 0);
    EXPECT_EQ(y1.maximum, 60000);
    EXPECT_EQ(y1.interval, 10000);
    const ChartAxis& y2 = ui.chart2->axis(ChartAxisId::Vertical);
    EXPECT_EQ(y2.minimum, -0.5);
    EXPECT_EQ(y2.maximum, 0.5);
    EXPECT_EQ(y2.interval, 0);  // automatic
    EXPECT_FALSE(ui.chart2->axisTicks(ChartAxisId::Vertical).empty());
}

TEST_F(Charts, GraphSettingsTakePrecedenceOverTheDefaults) {
    state.PdblGraphWaveLower = 650;
    state.PdblGraphWaveUpper = 800;
    state.PdblGraphXInterval = 25;
    state.PdblGraph1YLower = 1000;
    state.PdblGraph1YUpper = 40000;
    state.PdblGraph1YInterval = 5000;
    state.PdblGraph2YInterval = 0.1;
    f.SetGraph();
    const ChartAxis& x = ui.chart2->axis(ChartAxisId::Horizontal);
    EXPECT_EQ(x.minimum, 650);
    EXPECT_EQ(x.maximum, 800);
    EXPECT_EQ(x.interval, 25);
    const ChartAxis& y1 = ui.chart1->axis(ChartAxisId::Vertical);
    EXPECT_EQ(y1.minimum, 1000);
    EXPECT_EQ(y1.maximum, 40000);
    EXPECT_EQ(y1.interval, 5000);
    EXPECT_EQ(ui.chart2->axis(ChartAxisId::Vertical).interval, 0.1);
}

TEST_F(Charts, UnusableLimitsKeepTheAxisAndAreReportedOnce) {
    const auto before = st.log().size();
    ui.txtYLower->setText("0");
    ui.txtYUpper->setText("0");
    ui.textBox3->setText("abc");
    f.SetGraph();
    f.SetGraph();
    const ChartAxis& y2 = ui.chart2->axis(ChartAxisId::Vertical);
    EXPECT_EQ(y2.minimum, -0.5);
    EXPECT_EQ(y2.maximum, 0.5);
    EXPECT_EQ(ui.chart1->axis(ChartAxisId::Vertical).maximum, 60000);
    const auto log = st.log();
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_NE(log.back().find("微分Y軸"), std::string::npos);
    EXPECT_NE(log.back().find("abc"), std::string::npos);
    // Still drawing, and the zero line still joins the history.
    measure(1);
    EXPECT_EQ(ui.chart1->curveCount(1), 1);
    EXPECT_EQ(ui.chart1->curveCount(0), 4);
}

TEST_F(Charts, HistoryOfSingleMeasurementsKeepsAtMostFourBytesPerPoint) {
    state.CH_MAX = 2048;
    for (int i = 0; i < 2048; ++i) state.PdblWLAxis[i] = 600 + i * (240.0 / 2048);
    for (int n = 0; n < 20; ++n) {
        f.SetGraph();  // every single start adds a zero line between the spectra
        for (int i = 0; i < 2048; ++i) state.PintDispVal[i] = 20000 + 37 * ((i * (n + 3)) % 500);
        f.DrawGraph(2);
    }
    for (SpectrumChart* chart : {ui.chart1, ui.chart2})
        EXPECT_LE(double(chart->storedBytes(0)) / chart->storedPoints(0), 4.0);
}

TEST_F(Charts, ClearEveryTimeButtonShowsItsState) {
    f.btnGraphClear_Click();
    EXPECT_EQ(ui.btnGraphClear->text(), "レ");
    f.btnGraphClear_Click();
    EXPECT_FALSE(state.PbolGraphClear);
    EXPECT_EQ(ui.btnGraphClear->text(), QString(QChar(0x3000)));
}

// ------------------------------------------------------------ markers and toggles

class Markers : public Charts {
protected:
    void setWaves(const std::array<const char*, 6>& waves) {
        for (int k = 0; k < 6; ++k) ui.txtR1Wave[k]->setText(QString::fromUtf8(waves[k]));
    }
    static std::vector<double> positions(const SpectrumChart* chart) {
        std::vector<double> out;
        for (const auto& m : chart->markers()) out.push_back(m.position);
        return out;
    }
};

TEST_F(Markers, OneMarkerPerWavelengthFieldThatHoldsANumber) {
    struct Case {
        std::array<const char*, 6> waves;
        std::vector<double> positions;
    };
    const Case cases[] = {
        {{"700.9", "", "812", "", "", ""}, {700, 812}},
        {{"-1.5", "", "", "", "", ""}, {}},
        {{"", "", "", "", "", ""}, {}},
        {{"650", "x", "700", "710", "720", "730.5"}, {650, 700, 710, 720, 730}},
    };
    state.PbolMarkerFlg = false;
    for (const Case& c : cases) {
        setWaves(c.waves);
        f.btnMarker_Click();
        ASSERT_TRUE(state.PbolMarkerFlg);
        EXPECT_EQ(shownBackColour(ui.btnMarker), QColor(255, 255, 192));
        for (SpectrumChart* chart : {ui.chart1, ui.chart2})
            EXPECT_EQ(positions(chart), c.positions) << c.waves[0];
        f.btnMarker_Click();  // off again: no marker on either chart
        EXPECT_EQ(shownBackColour(ui.btnMarker), QColor(Qt::transparent));
        for (SpectrumChart* chart : {ui.chart1, ui.chart2}) EXPECT_TRUE(chart->markers().empty());
    }
}

TEST_F(Markers, MarkersAreNarrowLimeStripsLabelledWithTheirWavelength) {
    setWaves({"700.9", "", "812", "", "", ""});
    f.dispMarker(true);
    f.dispMarker(true);  // redrawing replaces, never adds
    ASSERT_EQ(ui.chart2->markers().size(), 2u);
    const ChartMarker& m = ui.chart2->markers()[0];
    EXPECT_EQ(m.label, "700");
    EXPECT_EQ(ui.chart2->markers()[1].label, "812");
    EXPECT_DOUBLE_EQ(m.width, 0.01);
    EXPECT_EQ(m.colour, QColor(0, 255, 0));
    EXPECT_EQ(m.font.pointSize(), 14);
    EXPECT_TRUE(m.font.bold());
    EXPECT_EQ(m.font.families().value(0), "ＭＳ Ｐゴシック");
}

TEST_F(Markers, GridToggleSurvivesSetGraph) {
    f.btnGrid_Click();
    ASSERT_TRUE(state.PbolGridFlg);
    f.SetGraph();
    for (SpectrumChart* chart : {ui.chart1, ui.chart2}) {
        EXPECT_TRUE(chart->axis(ChartAxisId::Horizontal).majorGrid);
        EXPECT_TRUE(chart->axis(ChartAxisId::Vertical).majorGrid);
    }
    EXPECT_EQ(shownBackColour(ui.btnGrid), QColor(255, 255, 192));
    f.btnGrid_Click();
    for (SpectrumChart* chart : {ui.chart1, ui.chart2})
        EXPECT_FALSE(chart->axis(ChartAxisId::Vertical).majorGrid);
}

TEST_F(Markers, LatestOnlyHidesTheHistoryWhichKeepsGrowing) {
    measure(1);
    measure(2);
    f.btnLatest_Click();
    for (SpectrumChart* chart : {ui.chart1, ui.chart2}) {
        EXPECT_FALSE(chart->seriesVisible(0));
        EXPECT_TRUE(chart->seriesVisible(1));
    }
    measure(3);
    f.SetGraph();  // the toggle survives the preparation of the charts
    EXPECT_FALSE(ui.chart2->seriesVisible(0));
    f.btnLatest_Click();
    for (SpectrumChart* chart : {ui.chart1, ui.chart2})
        EXPECT_EQ(chart->seriesColour(0), QColor(144, 238, 144));
    EXPECT_EQ(ui.chart2->curveCount(0), 3);
    expectCurve(channels(ui.chart2, 0, 2), firstDifference(3));
}

TEST_F(Markers, MonitorColoursItsEmptySeries) {
    EXPECT_FALSE(ui.chart1->seriesVisible(2));
    f.btnMonitor_Click();
    for (SpectrumChart* chart : {ui.chart1, ui.chart2})
        EXPECT_EQ(chart->seriesColour(2), QColor(255, 255, 0));
    EXPECT_EQ(shownBackColour(ui.btnMonitor), QColor(255, 255, 192));
    EXPECT_EQ(ui.btnMonitor->text(), "モニタ");
}

// ------------------------------------------------------------ what the chart shows

class Rendering : public Charts {
protected:
    // The colour at a value of chart1, searched one pixel round its place.
    static bool colourNear(const QImage& image, const SpectrumChart* chart, double x, double y,
                           QColor colour) {
        const QRectF plot = chart->plotRect();
        const ChartAxis& ax = chart->axis(ChartAxisId::Horizontal);
        const ChartAxis& ay = chart->axis(ChartAxisId::Vertical);
        const int px = int(std::lround(plot.left()) +
                           std::floor((x - ax.minimum) * plot.width() / (ax.maximum - ax.minimum)));
        const int py = int(std::lround(plot.top()) + std::floor((ay.maximum - y) * std::round(plot.height()) /
                                                                (ay.maximum - ay.minimum)));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (image.pixelColor(px + dx, py + dy) == colour) return true;
        return false;
    }
    void setFormulaWaves(const std::array<const char*, 6>& waves) {
        for (int k = 0; k < 6; ++k) ui.txtR1Wave[k]->setText(QString::fromUtf8(waves[k]));
    }
    void flat(int counts) {
        for (int i = 0; i < kChannels; ++i) {
            state.PintDispVal[i] = counts;
            state.PintWhite[i] = 50000;
            state.PintDark[i] = 10000;
            state.ParAbs1st[i] = 0;
        }
        f.DrawGraph(2);
    }
};

TEST_F(Rendering, CurvesAppearInTheirColoursOnBlack) {
    ui.chart1->resize(600, 300);
    flat(20000);
    flat(30000);
    QImage image = ui.chart1->grab().toImage();
    const QColor cyan(0, 255, 255), lightGreen(144, 238, 144), lightYellow(255, 255, 224), blue(0, 0, 255);
    EXPECT_TRUE(colourNear(image, ui.chart1, 700, 30000, cyan));
    EXPECT_TRUE(colourNear(image, ui.chart1, 700, 20000, lightGreen));
    EXPECT_TRUE(colourNear(image, ui.chart1, 700, 50000, lightYellow));
    EXPECT_TRUE(colourNear(image, ui.chart1, 700, 10000, blue));
    EXPECT_EQ(image.pixelColor(image.width() / 2, int(ui.chart1->plotRect().top() + 10)), QColor(0, 0, 0));
    EXPECT_TRUE(colourNear(image, ui.chart1, 700, 40000, Qt::black));

    // Latest only: the older spectrum leaves the picture, and comes back.
    f.btnLatest_Click();
    image = ui.chart1->grab().toImage();
    EXPECT_FALSE(colourNear(image, ui.chart1, 700, 20000, lightGreen));
    EXPECT_TRUE(colourNear(image, ui.chart1, 700, 30000, cyan));
    flat(40000);
    f.btnLatest_Click();
    image = ui.chart1->grab().toImage();
    EXPECT_TRUE(colourNear(image, ui.chart1, 700, 20000, lightGreen));
    EXPECT_TRUE(colourNear(image, ui.chart1, 700, 30000, lightGreen));
    EXPECT_TRUE(colourNear(image, ui.chart1, 700, 40000, cyan));
}

TEST_F(Rendering, MarkersAndGridShowInsideThePlot) {
    ui.chart2->resize(600, 300);
    ui.txtR1Wave[0]->setText("700");
    f.btnMarker_Click();
    f.btnGrid_Click();
    const QImage image = ui.chart2->grab().toImage();
    EXPECT_TRUE(colourNear(image, ui.chart2, 700, 0.3, QColor(0, 255, 0)));
    // A dotted grid line: grey on some pixels of the row of 750 nm's column.
    const QRectF plot = ui.chart2->plotRect();
    const int column = int(std::lround(plot.left()) + std::floor(150 * plot.width() / 240));
    int grey = 0;
    for (int y = int(plot.top()) + 40; y < int(plot.top()) + 60; ++y)
        grey += image.pixelColor(column, y) == QColor(128, 128, 128);
    EXPECT_GT(grey, 3);
}

// At the size each screen gives the charts, the whole wavelength range shows
// inside the chart and the two charts' plots line up: the plot's border on all four sides, the last
// wavelength label and a marker near the range's end with its label; the six-digit count labels keep their
// first digit. Nothing is drawn in the chart's outermost columns.
TEST_F(Rendering, WholeRangeLabelsAndMarkersShowAtEveryScreenSize) {
    state.PdblWaveLower = 340;
    state.PdblWaveUpper = 780;
    for (int i = 0; i < kChannels; ++i) state.PdblWLAxis[i] = 340 + 60 * i;
    state.PdblGraph1YUpper = 150000;
    state.PdblGraph1YInterval = 30000;
    f.SetGraph();
    ui.txtR1Wave[0]->setText("767.5");
    f.btnMarker_Click();
    const QColor lime(0, 255, 0), white(255, 255, 255), black(0, 0, 0);
    const std::pair<int, int> screens[] = {{1024, 768}, {1280, 1024}, {1366, 768},
                                           {1600, 900}, {1920, 1080}, {1920, 1200}};
    for (const auto& [W, H] : screens) {
        SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
        const Rect size = layoutMain(W, H).chart1;
        ui.chart1->resize(size.w, size.h);
        ui.chart2->resize(size.w, size.h);
        // The two plots stand one above the other, whatever their labels.
        EXPECT_EQ(ui.chart1->plotRect(), ui.chart2->plotRect().translated(
                                             0, ui.chart1->plotRect().top() - ui.chart2->plotRect().top()));
        const QImage image = ui.chart1->grab().toImage();
        const QRectF plotF = ui.chart1->plotRect();
        const QRect plot(int(std::lround(plotF.left())), int(std::lround(plotF.top())), int(plotF.width()),
                         int(std::round(plotF.height())));
        // The border's right side, inside the chart.
        const int borderX = plot.right() + 1;
        ASSERT_LT(borderX, image.width() - 2);
        EXPECT_EQ(image.pixelColor(borderX, plot.center().y()), white);
        // The marker's strip and its label at the top of the plot.
        EXPECT_TRUE(colourNear(image, ui.chart1, 767, 75000, lime));
        int labelPixels = 0;
        for (int x = plot.left(); x < image.width(); ++x)
            for (int y = plot.top(); y < plot.top() + 20; ++y)
                labelPixels += image.pixelColor(x, y) == lime &&
                               std::abs(x - int(std::lround(plot.left() + 427.0 * plot.width() / 440))) > 2;
        EXPECT_GT(labelPixels, 20);
        // Labels stand clear of the chart's edges: the left ones whole, the last one whole.
        for (int y = 0; y < image.height(); ++y)
            for (int x : {0, 1, image.width() - 2, image.width() - 1})
                EXPECT_EQ(image.pixelColor(x, y), black) << x << "," << y;
        // The count labels are drawn in the margin, "150000" some 40 pixels wide.
        int labelColumns = 0;
        for (int x = 0; x < plot.left() - 5; ++x)
            for (int y = plot.top(); y < plot.bottom(); ++y)
                if (image.pixelColor(x, y).lightness() > 100) {
                    ++labelColumns;
                    break;
                }
        EXPECT_GT(labelColumns, 30);
    }
}

// The demo formula's wavelengths, as close as a formula puts them, on the
// demo's 340 to 780 nm axis: at every screen size and scale each label stands
// whole inside the plot, beside its own strip, and no two overprint.
TEST_F(Rendering, MarkerLabelsNeverOverprintAtAnySizeOrScale) {
    state.PdblWaveLower = 340;
    state.PdblWaveUpper = 780;
    f.SetGraph();
    setFormulaWaves({"611", "618", "623", "628", "", ""});
    f.btnMarker_Click();
    const std::pair<int, int> screens[] = {{1024, 768}, {1280, 720}, {1366, 768}, {1920, 1080}, {2560, 1440}};
    for (const auto& [W, H] : screens)
        for (double scale : {1.0, 1.25, 1.5}) {
            SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H) + " @" + std::to_string(scale));
            const Rect size = layoutMain(int(W / scale), int(H / scale)).chart1;
            ui.chart1->resize(size.w, size.h);
            const std::vector<QRect> boxes = ui.chart1->markerLabelBoxes(scale);
            ASSERT_EQ(boxes.size(), 4u);
            const QRectF plotF = ui.chart1->plotRect();
            // The plot in device pixels, its bottom row the wavelength axis.
            const QRect plot(int(std::lround(plotF.left() * scale)), int(std::lround(plotF.top() * scale)),
                             int(plotF.width() * scale), int(std::round(plotF.height() * scale)) + 1);
            const double pixelsPerNm = plotF.width() * scale / 440;
            const double waves[] = {611, 618, 623, 628};
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_TRUE(plot.contains(boxes[i])) << i;
                // Beside its strip: the strip's column within a few pixels of the label's near edge.
                const int strip = plot.left() + int(std::floor((waves[i] - 340) * pixelsPerNm));
                const int distance =
                    std::min(std::abs(boxes[i].left() - strip), std::abs(boxes[i].right() - strip));
                EXPECT_LE(distance, 1 + int(std::ceil(2 * scale))) << i;
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << "," << j;
            }
        }
    // Drawn: every label's box holds its lime text.
    const Rect size = layoutMain(1024, 768).chart1;
    ui.chart1->resize(size.w, size.h);
    const QImage image = ui.chart1->grab().toImage();
    for (const QRect& box : ui.chart1->markerLabelBoxes(1.0)) {
        int lime = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                lime += image.pixelColor(x, y) == QColor(0, 255, 0);
        EXPECT_GT(lime, 15) << box.x();
    }
}

// The count axis up to 350000: its top label and the wavelength labels stay
// whole, clear of the chart's top and bottom edges, at every screen size.
TEST_F(Rendering, TopAndBottomLabelsStayInsideTheChart) {
    state.PdblGraph1YUpper = 350000;
    state.PdblGraph1YInterval = 50000;
    f.SetGraph();
    const std::pair<int, int> screens[] = {{1024, 768}, {1093, 614}, {1280, 720}, {1366, 768}, {1920, 1080}};
    for (const auto& [W, H] : screens) {
        SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
        const Rect size = layoutMain(W, H).chart1;
        ui.chart1->resize(size.w, size.h);
        const QImage image = ui.chart1->grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            for (int y : {0, 1, image.height() - 2, image.height() - 1})
                ASSERT_EQ(image.pixelColor(x, y), QColor(0, 0, 0)) << x << "," << y;
        // The top label is drawn: light pixels left of the plot near its top edge.
        const QRectF plot = ui.chart1->plotRect();
        int light = 0;
        for (int y = 0; y < int(plot.top()) + 8; ++y)
            for (int x = 0; x < int(plot.left()) - 6; ++x) light += image.pixelColor(x, y).lightness() > 100;
        EXPECT_GT(light, 10);
    }
}

// ------------------------------------------------------------ the kept history

// A history is kept as the pixels its curves cover and is traced anew when the
// axes change: it shows exactly the pixels its curves give drawn one by one as
// a plain series, after a full tracing, after curves added one at a time, and
// with curves leaving the plot and parted by gaps.
TEST(ChartHistory, ShowsThePixelsOfItsCurvesDrawnOneByOne) {
    SpectrumChart chart;
    chart.resize(640, 320);
    chart.setSeriesCount(2);
    chart.setSeriesHistory(0, true);
    chart.setAxisRange(ChartAxisId::Horizontal, 600, 840);
    chart.setAxisRange(ChartAxisId::Vertical, -1, 1);
    std::vector<double> x;
    for (int i = 0; i < 700; ++i) x.push_back(590 + i * 0.37);
    const CurveAxisPtr axis = chart.shareAxis(590, x);
    auto addCurves = [&](int from, int to) {
        for (int n = from; n < to; ++n) {
            std::vector<double> v;
            for (int i = 0; i < 700; ++i)
                v.push_back(i % 151 == n % 151
                                ? NAN
                                : 1.3 * std::sin(i * 0.02 + n * 0.4) + 0.05 * ((i * 7 + n) % 11));
            chart.addCurve(0, axis, v);
            chart.addCurve(1, axis, v);
        }
    };
    const QColor ink(144, 238, 144);
    auto shot = [&](int shown) {
        chart.setSeriesColour(shown, ink);
        chart.setSeriesColour(1 - shown, Qt::transparent);
        return chart.grab().toImage();
    };
    addCurves(0, 100);  // traced on two threads
    const QImage drawn = shot(1);
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) inked += drawn.pixelColor(x, y) == ink;
    ASSERT_GT(inked, 20000);  // the curves fill much of the plot and leave it at the top and bottom
    EXPECT_EQ(shot(0), drawn);
    chart.setAxisRange(ChartAxisId::Vertical, -0.6, 0.9);
    EXPECT_EQ(shot(0), shot(1));
    for (int n = 100; n < 103; ++n) {  // each added to the shown history alone
        addCurves(n, n + 1);
        const QImage added = shot(0);
        EXPECT_EQ(added, shot(1)) << n;
        EXPECT_EQ(shot(0), added) << n;  // and once more composed from the kept pixels
    }
}

// A cleared history leaves the picture: curves added after it show alone, as
// on a chart that never held the old ones.
TEST(ChartHistory, ClearingForgetsTheKeptPixels) {
    std::vector<double> x;
    for (int i = 0; i < 300; ++i) x.push_back(600 + i * 0.8);
    auto curve = [](int n) {
        std::vector<double> v;
        for (int i = 0; i < 300; ++i) v.push_back(std::sin(i * 0.03 + n * 0.7));
        return v;
    };
    auto chartOf = [&](SpectrumChart& chart) {
        chart.resize(500, 260);
        chart.setSeriesCount(1);
        chart.setSeriesHistory(0, true);
        chart.setSeriesColour(0, QColor(144, 238, 144));
        chart.setAxisRange(ChartAxisId::Horizontal, 600, 840);
        chart.setAxisRange(ChartAxisId::Vertical, -1.2, 1.2);
        return chart.shareAxis(std::nullopt, x);
    };
    SpectrumChart cleared, fresh;
    const CurveAxisPtr axis = chartOf(cleared);
    for (int n = 0; n < 80; ++n) cleared.addCurve(0, axis, curve(n));
    const QImage full = cleared.grab().toImage();
    cleared.clearSeries(0);
    cleared.addCurve(0, axis, curve(3));
    fresh.addCurve(0, chartOf(fresh), curve(3));
    const QImage shown = cleared.grab().toImage();
    EXPECT_NE(shown, full);
    EXPECT_EQ(shown, fresh.grab().toImage());
}

}  // namespace
