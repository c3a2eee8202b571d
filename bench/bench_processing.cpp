/*
 * Times the evaluation of one full spectrum and the number conversions behind a data file row,
 * both on 2,048 values. The evaluation runs twice on the same FullSensor data: once through the
 * plain functions, where the derivatives from evaluateSpectrum feed evaluateFormula, and once
 * through the station's form, so the difference between the two is what the form adds. The
 * conversion pair shares rowValues, formatting the values in one benchmark and parsing their texts
 * back in the other.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "processing/CalibrationFormula.h"
#include "processing/SpectrumEvaluation.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;

namespace {

// A full sensor: 2,048 channels over 240 nm, the default widths of 4 nm
// (h = s = 17 at 0.1171875 nm per channel), a six-term formula.
struct FullSensor {
    // The inputs are filled once by the constructor; the arrays below them are overwritten by each
    // evaluation.
    std::array<int, kSpectrumSlots> sample{}, white{}, dark{};
    std::array<double, kSpectrumSlots> abs{}, sm{}, d1{}, d2{};
    WavelengthRange range = makeWavelengthRange(600, 840, kSpectrumSlots);
    Formula formula;

    FullSensor() {
        for (int i = 0; i < kSpectrumSlots; ++i) {
            // White falls from 40000 to 33859, dark stays within 900 to 916 and the sample within
            // 20000 to 28999. Dark < sample < white therefore holds on every channel, and the
            // absorbance is defined throughout.
            white[i] = 40000 - 3 * i;
            dark[i] = 900 + i % 17;
            sample[i] = 20000 + (i * 7919) % 9000;
        }
        formula.base = "12.5";
        const char* waves[] = {"650", "680", "700", "725", "760", "800"};
        for (int k = 0; k < 6; ++k) {
            formula.coef[k] = "-3.25";
            formula.wave[k] = waves[k];
        }
    }
};

void CalcProcessCore2048(benchmark::State& state) {
    FullSensor s;
    for (auto _ : state) {
        EvaluationStatus st = evaluateSpectrum(s.sample, s.white, s.dark, kSpectrumSlots, s.range.unit, 4, 4,
                                               {s.abs, s.sm, s.d1, s.d2});
        // Needs the derivatives the call above has just written to d1 and d2, so the two cannot be
        // swapped.
        FormulaResult r = evaluateFormula(s.formula, s.range, kSpectrumSlots, s.d1, s.d2);
        benchmark::DoNotOptimize(st);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(CalcProcessCore2048)->Unit(benchmark::kMicrosecond);

// The station's CalcProcess: the same work plus reading the widths and the
// formula from their fields.
void CalcProcessStation2048(benchmark::State& state) {
    test::TestStation station;
    Form1& f = *station.form;
    Form1State& fields = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    FullSensor s;
    fields.CH_MAX = kSpectrumSlots;
    f.setWLRange(600, 840);
    fields.PintDispVal = s.sample;
    fields.PintWhite = s.white;
    fields.PintDark = s.dark;
    fields.PbolWhiteFlg1 = fields.PbolDarkFlg1 = true;
    ui.txtR1Base->setText(QString::fromStdString(s.formula.base));
    for (int k = 0; k < 6; ++k) {
        ui.txtR1Coef[k]->setText(QString::fromStdString(s.formula.coef[k]));
        ui.txtR1Wave[k]->setText(QString::fromStdString(s.formula.wave[k]));
    }
    // An untimed call first: if it leaves anything in the station's log, the benchmark reports
    // that text as an error.
    f.CalcProcess(true);
    if (!station.log().empty()) state.SkipWithError(station.log().front().c_str());
    for (auto _ : state) benchmark::DoNotOptimize(f.CalcProcess(true));
}
BENCHMARK(CalcProcessStation2048)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Number forms of the data files: 2,048 absorbance-like values per row.
std::array<double, kSpectrumSlots> rowValues() {
    std::array<double, kSpectrumSlots> v{};
    // The remainder gives -1000 to 999, so the values lie within about a third either side of
    // zero. Dividing by 3 makes most of them endless decimals, which need many digits: i = 1 gives
    // 919 / 3000 = 0.30633...
    for (int i = 0; i < kSpectrumSlots; ++i) v[i] = 0.001 * ((i * 7919) % 2000 - 1000) / 3.0;
    return v;
}

void FormatGeneralRow2048(benchmark::State& state) {
    auto values = rowValues();
    std::string row;
    for (auto _ : state) {
        // Emptied, not made anew, so the string can keep its memory and the loop measures
        // formatting more than allocation.
        row.clear();
        for (double v : values) appendGeneral(row, v);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(FormatGeneralRow2048)->Unit(benchmark::kMicrosecond);

void ParseDoubleRow2048(benchmark::State& state) {
    auto values = rowValues();
    std::vector<std::string> texts;
    // The texts come from formatGeneral before the loop starts, so parsing alone is timed and
    // every text is one that this program writes.
    for (double v : values) texts.push_back(formatGeneral(v));
    for (auto _ : state) {
        double sum = 0;
        for (const auto& t : texts) sum += *parseDouble(t);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ParseDoubleRow2048)->Unit(benchmark::kMicrosecond);

}  // namespace
