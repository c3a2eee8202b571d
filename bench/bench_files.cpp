// Data files: appending one measurement to the four spectrum files, and
// re-evaluating a saved S file the way tavrilo-reprocess does.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/DataFileSet.h"
#include "support/TempDir.h"
#include "tools/Reprocessing.h"

namespace Lumedra {
namespace {

// Shared by the writer's vectors, the S file, both reference files and settings.channels, so every
// row carries as many counts as the reprocessor is told to expect.
constexpr int kChannels = 2048;

// Count spectra with a lamp-like shape and some variation per row.
int counts(int row, int channel) {
    // The lamp peaks at 30000 on channel 1024 and the factor below stays between 0.1 and 0.7, so
    // the counts lie above 1000 and at most at 22000. Row 0, channel 0: the lamp is about 3530,
    // times 0.4, plus 1000, gives 2411.
    const double lamp = 30000.0 * std::exp(-std::pow((channel - 1024) / 700.0, 2));
    return 1000 + static_cast<int>(lamp * (0.4 + 0.3 * std::sin(row * 0.01 + channel * 0.003)));
}

void BM_AppendMeasurementToFourFiles(benchmark::State& state) {
    test::TempDir dir;
    std::vector<int> spectrum(kChannels);
    std::vector<double> absorbance(kChannels), first(kChannels), second(kChannels);
    for (int i = 0; i < kChannels; ++i) {
        spectrum[i] = counts(0, i);
        // The counts stay above 1000, so the logarithm's argument is positive. At channel 0, 1411
        // / 30000 = 0.047 gives an absorbance of about 1.33.
        absorbance[i] = -std::log10((spectrum[i] - 1000.0) / 30000.0);
        first[i] = absorbance[i] * 1e-3 - 0.000123456789;
        second[i] = -first[i] * 0.0731;
    }
    // The writer and the spectra are made before the timed loop, which leaves the counter step and
    // the append as the measured work.
    FileSetWriter writer(diskFileSink(), dir.path().string(), "20130521090507.csv");
    RowLead lead;
    lead.cell2 = "4901234567894";
    lead.letter = "B";
    lead.estimate = 12.345678;
    for (auto _ : state) {
        ++lead.counter;
        benchmark::DoNotOptimize(writer.appendMeasurement(lead, {spectrum, absorbance, first, second}));
    }
}
BENCHMARK(BM_AppendMeasurementToFourFiles)->Unit(benchmark::kMillisecond);

// Writes two heading lines and then one line per row. In a row 14 lead cells come before the
// counts, so the first channel stands in the fifteenth cell, as in the white and dark files below.
std::string sFile(const test::TempDir& dir, int rows) {
    const std::string path = dir.file("S" + std::to_string(rows) + ".csv");
    // Binary mode keeps the written line ends as they are on every platform.
    std::ofstream out(path, std::ios::binary);
    out << "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,";
    for (int i = 0; i < kChannels; ++i) out << "," << 600 + 0.25 * i;
    out << "\r\n";
    for (int r = 1; r <= rows; ++r) {
        std::ostringstream row;
        row << r
            << ",4901234567894,A,12.3400,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0."
               "0000";
        for (int i = 0; i < kChannels; ++i) row << "," << counts(r, i);
        out << row.str() << "\r\n";
    }
    return path;
}

// Parse, evaluate and write the four data files and the results, per row.
void BM_ReprocessSFile(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    test::TempDir dir;
    const std::string input = sFile(dir, rows);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // loadReferences opens it. White 31000 less dark 1000 is 30000, the lamp's peak in counts().
    std::ofstream(dir.file("white.csv"), std::ios::binary) << "a\r\nb\r\n1, ,A,0,0,0,0,0,0,0,0,0,0,0" << [] {
        std::string cells;
        for (int i = 0; i < kChannels; ++i) cells += "," + std::to_string(31000);
        return cells;
    }() << "\r\n";
    std::ofstream(dir.file("dark.csv"), std::ios::binary) << "a\r\nb\r\n1, ,A,0,0,0,0,0,0,0,0,0,0,0" << [] {
        std::string cells;
        for (int i = 0; i < kChannels; ++i) cells += ",1000";
        return cells;
    }() << "\r\n";
    std::ofstream(dir.file("f.fcd"), std::ios::binary)
        << "0\n1\n2\n3\n4\nD,11\n6\n7\n8\n9\nB,1.5\nC,200,700\nC,-150,850\n";

    ToolSettings settings;
    settings.channels = kChannels;
    settings.smoothingText = settings.segmentText = "4";
    settings.smoothing = settings.segment = 4;
    settings.low = 10;
    settings.high = 20;
    int run = 0;
    for (auto _ : state) {
        // A new folder for each pass, so no pass finds the output of an earlier one.
        const std::string out = dir.file("out" + std::to_string(++run));
        std::filesystem::create_directories(out);
        std::ostringstream log;
        // Built inside the loop: loading the references and the formula counts towards the
        // measured time.
        Reprocessor reprocessor(settings, diskFileSink(), out, "X.csv", "2024/01/02 3:04:05", log);
        reprocessor.loadReferences(dir.file("white.csv"), dir.file("dark.csv"));
        reprocessor.loadFormula(dir.file("f.fcd"));
        const FileReport report = reprocessor.processFile(input);
        reprocessor.finish();
        // A pass counts only if all rows were read and nothing was logged; otherwise the speed
        // would describe less work than the row count claims.
        if (report.rows != rows || !log.str().empty())
            state.SkipWithError("re-evaluation did not read every row");
        // Deleting the output is kept out of the timing.
        state.PauseTiming();
        std::filesystem::remove_all(out);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows"] = rows;
}
// Rows per second on the wall clock; the text of the rows is made on all cores.
BENCHMARK(BM_ReprocessSFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace Lumedra
