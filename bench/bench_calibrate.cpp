// The calibration builder end to end: 100 simulated samples of 2,048
// channels, up to six terms, both derivatives tried, every output written.
// The budget is 10 s on the project's 2-core machine.

#include <benchmark/benchmark.h>

#include <sstream>

#include "support/CalibrationSet.h"
#include "support/TempDir.h"
#include "tools/Calibrating.h"

namespace Lumedra {
namespace {

void BM_CalibrateFrom100SamplesOf2048Channels(benchmark::State& state) {
    test::TempDir dir;
    test::CalibrationSetPlan plan;
    plan.samples = 100;
    plan.channels = 2048;
    // Six true channels, so that all six terms are searched for and kept.
    plan.trueChannels = {300, 500, 700, 1100, 1500, 1800};
    plan.coefficients = {150.0, -120.0, 90.0, 60.0, -80.0, 110.0};
    const test::CalibrationSet set = test::writeCalibrationSet(dir.path(), plan);
    for (auto _ : state) {
        std::ostringstream out, err;
        const int code = runCalibrate({"--settings", set.settings, "--reference", set.reference, "--out",
                                       dir.file("out"), "--terms", "6", "--derivative", "auto", set.samples},
                                      dir.path().string(), out, err);
        if (code != 0 || out.str().find("\nterms: 6\n") == std::string::npos)
            state.SkipWithError(("not six terms: " + err.str()).c_str());
    }
}
BENCHMARK(BM_CalibrateFrom100SamplesOf2048Channels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace Lumedra
