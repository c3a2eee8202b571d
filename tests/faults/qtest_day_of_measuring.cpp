// A day of measuring: 19,000 continuous measurements of the simulated unit
// under the virtual clock, saving on. Every measurement is in all five files,
// and memory stays flat apart from the chart history, which the chart
// clearing keeps flat too.

#include "device/SimulatedSpectrometer.h"
#include "faults/FaultStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kMeasurements = 19000;
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer holds freed memory back, so resident memory says
// nothing there; its leak check speaks instead.
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif
#ifdef _WIN32
// The process heap under Wine grows its pools over the first thousands of
// measurements (seen: 7 MB by 9,000, then about 30 bytes a measurement), so
// the flat part is measured after it.
constexpr int kWarmUp = 9000;
#else
constexpr int kWarmUp = 1000;
#endif
constexpr int kChannels = 128;  // a smaller sensor keeps the run short; the count is what matters

std::vector<std::uint16_t> frameOf(SimulatedSpectrometer& sim, const Form1& f) {
    std::vector<std::uint16_t> frame(kChannels);
    std::uint16_t word = 0;
    std::uint8_t byte = 1;
    sim.RC_GetSensorData(Form1Probe::state(f).DeviceHandle, Form1Probe::state(f).PipeHandle, frame.data(),
                         &word, &byte);
    return frame;
}

struct DayFigures {
    long residentAfterWarmUp = 0;
    long residentAtEnd = 0;
};

DayFigures measureADay(bool graphClear) {
    auto* sim = new SimulatedSpectrometer;
    sim->setChannelCount(kChannels);
    FaultStation station(std::unique_ptr<RcLibrary>(sim), {kChannels, 2, graphClear});
    sim->face(SimulatedSpectrometer::Target::White);
    const auto white = frameOf(*sim, station.f);
    sim->face(SimulatedSpectrometer::Target::Dark);
    const auto dark = frameOf(*sim, station.f);
    sim->face(SimulatedSpectrometer::Target::Sample);
    station.setReferences(white, dark);
    station.savingOn();

    DayFigures figures;
    station.runCycle(kWarmUp);  // caches, buffers, the log at its 50 lines
    figures.residentAfterWarmUp = residentKiB();
    station.runCycle(kMeasurements - kWarmUp);
    figures.residentAtEnd = residentKiB();

    const auto rows = station.rowsOfTheSet();
    EXPECT_EQ(rows, numbersFrom(1, kMeasurements));
    EXPECT_EQ(Form1Probe::fileSet(station.f).counter(), kMeasurements);
    EXPECT_LE(station.st.log().size(), 50u);
    EXPECT_EQ(station.logCount("[ERROR]"), 0);
    std::cout << "graph clear " << (graphClear ? "on" : "off") << ": resident KiB after " << kWarmUp << " "
              << figures.residentAfterWarmUp << ", after " << kMeasurements << " " << figures.residentAtEnd
              << ", grown " << figures.residentAtEnd - figures.residentAfterWarmUp << "\n";
    return figures;
}

}  // namespace

TEST(DayOfMeasuring, ClearedChartsKeepMemoryFlat) {
    const DayFigures day = measureADay(true);
    if (kMemoryMeasured) {
        EXPECT_LT(day.residentAtEnd - day.residentAfterWarmUp, 4096) << "KiB grown after the warm-up";
    }
}

TEST(DayOfMeasuring, KeptHistoryIsTheOnlyGrowth) {
    const DayFigures day = measureADay(false);
    // The history holds both charts' curves: at most 4 bytes per point, with
    // room for the allocator's pages.
    const long historyKiB = 2L * (kMeasurements - kWarmUp) * kChannels * 4 / 1024;
    if (kMemoryMeasured) {
        EXPECT_LT(day.residentAtEnd - day.residentAfterWarmUp, historyKiB + 4096);
    }
}
