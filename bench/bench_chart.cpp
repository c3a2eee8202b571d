// The spectrum charts under a long history: adding one measurement's curves
// and repainting must not grow with the history, a repaint must fit in a
// frame, and the history must stay within 4 bytes per point.

#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>

#include "graphs/SpectrumChart.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

namespace {

using namespace Lumedra;

constexpr int kChannels = 2048;
constexpr int kVariants = 32;

// A station with both charts as large as on a 1920 x 1080 screen, holding a
// history of the given number of measurements.
class ChartBench {
public:
    explicit ChartBench(int history) : f(*st.form) {
        fields.CH_MAX = kChannels;
        fields.PdblWaveLower = 600;
        fields.PdblWaveUpper = 840;
        fields.PdblWaveUnit = 240.0 / (kChannels - 1);
        for (int i = 0; i < kChannels; ++i) fields.PdblWLAxis[i] = 600 + i * fields.PdblWaveUnit;
        ui.textBox3->setText("60000");
        ui.txtYLower->setText("-0.02");
        ui.txtYUpper->setText("0.02");
        fields.PbolGraphClear = false;
        fields.PbolGridFlg = true;
        for (SpectrumChart* chart : {ui.chart1, ui.chart2}) chart->resize(1772, 496);
        for (QImage* target : {&target1, &target2}) *target = QImage(1772, 496, QImage::Format_RGB32);
        for (int v = 0; v < kVariants; ++v) {
            auto& counts = spectra[v];
            auto& slope = differences[v];
            for (int i = 0; i < kChannels; ++i) {
                const double wl = fields.PdblWLAxis[i];
                counts[i] = int((28000 + 400 * v) * std::exp(-std::pow((wl - 720) / 80, 2)) + 2000 +
                                (i * 7 + v * 13) % 97);
                slope[i] = 0.01 * std::sin((wl - 600) / 20 + v * 0.2) + 1e-4 * ((i * 31 + v) % 17);
            }
        }
        for (int i = 0; i < kChannels; ++i) {
            fields.PintWhite[i] = 55000;
            fields.PintDark[i] = 2000;
        }
        f.SetGraph();
        for (int n = 0; n < history; ++n) measure(n);
        paint();  // the kept drawing of the whole history, made once
    }

    void measure(int n) {
        const int v = n % kVariants;
        std::copy(spectra[v].begin(), spectra[v].end(), fields.PintDispVal.begin());
        std::copy(differences[v].begin(), differences[v].end(), fields.ParAbs1st.begin());
        f.DrawGraph(2);
    }

    void paint() {
        ui.chart1->render(&target1, QPoint(), QRegion(), QWidget::DrawChildren);
        ui.chart2->render(&target2, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    void report(benchmark::State& state) const {
        std::size_t bytes = 0, points = 0;
        for (SpectrumChart* chart : {ui.chart1, ui.chart2}) {
            bytes += chart->storedBytes(0);
            points += chart->storedPoints(0);
        }
        const double perPoint = double(bytes) / double(points);
        state.counters["history_curves"] = double(ui.chart1->curveCount(0) + ui.chart2->curveCount(0));
        state.counters["bytes_per_point"] = perPoint;
        // A day of continuous measurement: 19,000 measurements, one curve in each chart's history.
        state.counters["day_MiB"] = 19000.0 * 2 * (kChannels + 2) * perPoint / (1 << 20);
    }

    test::TestStation st;
    Form1& f;
    Form1State& fields = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    QImage target1, target2;
    std::array<std::array<int, kChannels>, kVariants> spectra{};
    std::array<std::array<double, kChannels>, kVariants> differences{};
};

void BM_ChartAddCurve(benchmark::State& state) {
    ChartBench bench(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        bench.measure(n++);
        bench.paint();
    }
    bench.report(state);
}
BENCHMARK(BM_ChartAddCurve)->Arg(10)->Arg(10000)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ChartRepaint(benchmark::State& state) {
    ChartBench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) bench.paint();
    bench.report(state);
}
BENCHMARK(BM_ChartRepaint)->Arg(10000)->Iterations(200)->Unit(benchmark::kMillisecond);

// A change of axis range: both charts draw their whole kept history anew, each
// time at a range not drawn before. Budget: 100 ms.
void BM_ChartRedrawHistory(benchmark::State& state) {
    ChartBench bench(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        ++n;
        bench.ui.chart2->setAxisRange(ChartAxisId::Vertical, -0.02 - 0.001 * n, 0.02 + 0.001 * n);
        bench.ui.chart1->setAxisRange(ChartAxisId::Vertical, 0, 60000 + 1000 * n);
        bench.paint();
    }
    bench.report(state);
}
BENCHMARK(BM_ChartRedrawHistory)
    ->Arg(10000)
    ->Iterations(10)
    ->MeasureProcessCPUTime()  // both threads, so the CPU column is the work done
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
