// The calibration builder end to end, as a user runs it: every default
// (five width pairs around the settings' own, both differences,
// 1 to 6 terms chosen by a repeated 5-fold cross-validation, 10 x 5-fold
// double cross-validation for the expected error), every output written.
// Budgets on the project's 2-core machine: 100 samples x 2,048 channels
// within 60 s, 60 x 400 within 15 s.

#include <benchmark/benchmark.h>

#include <sstream>

#include "support/CalibrationSet.h"
#include "support/TempDir.h"
#include "tools/Calibrating.h"

namespace Lumedra {
namespace {

void runBuilder(benchmark::State& state, int samples, int channels, std::vector<int> trueChannels) {
    test::TempDir dir;
    test::CalibrationSetPlan plan;
    plan.samples = samples;
    plan.channels = channels;
    plan.trueChannels = std::move(trueChannels);
    plan.coefficients.resize(plan.trueChannels.size(), 100.0);
    const test::CalibrationSet set = test::writeCalibrationSet(dir.path(), plan);
    for (auto _ : state) {
        std::ostringstream out, err;
        const int code = runCalibrate({"--settings", set.settings, "--reference", set.reference, "--out",
                                       dir.file("out"), "--force", set.samples},
                                      dir.path().string(), out, err);
        if (code != 0) state.SkipWithError(("no formula: " + err.str()).c_str());
    }
}

void BM_CalibrateFrom100SamplesOf2048Channels(benchmark::State& state) {
    runBuilder(state, 100, 2048, {300, 700, 1100, 1500});
}
BENCHMARK(BM_CalibrateFrom100SamplesOf2048Channels)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CalibrateFrom60SamplesOf400Channels(benchmark::State& state) {
    runBuilder(state, 60, 400, {60, 150, 290});
}
BENCHMARK(BM_CalibrateFrom60SamplesOf400Channels)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace Lumedra
