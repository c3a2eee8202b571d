// The spectrometer failing in the middle of measuring: result codes, then the
// unit gone, then back after a connection check. The cycle always ends, every
// failure is in the log, and the file set holds exactly the measurements that
// were completed, in all five files.

#include "faults/FaultStation.h"
#include "support/ScriptedRcLibrary.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kChannels = 64;

std::vector<std::uint16_t> flatFrame(std::uint16_t level) {
    return std::vector<std::uint16_t>(kChannels, level);
}

class DeviceFaults : public ::testing::Test {
protected:
    DeviceFaults() : rc(makeLibrary()), station(std::unique_ptr<RcLibrary>(rc)) {
        station.setReferences(flatFrame(50000), flatFrame(1000));
        station.savingOn();
    }
    static ScriptedRcLibrary* makeLibrary() {
        auto* rc = new ScriptedRcLibrary;
        rc->channelCount = kChannels;
        rc->frameGenerator = [](int k) {
            return flatFrame(static_cast<std::uint16_t>(20000 + 10 * (k % 100)));
        };
        return rc;
    }
    std::deque<std::uint16_t>& frameCodes() { return rc->codes["RC_GetSensorData"]; }
    // The unit is pulled: its handles die and it cannot be opened again.
    void unplug() {
        rc->RC_CloseDevice(rc->deviceHandle);
        rc->noDevice = true;
    }

    ScriptedRcLibrary* rc;
    FaultStation station;
};

}  // namespace

TEST_F(DeviceFaults, CodesThenNoUnitThenBackAfterAConnectionCheck) {
    station.runCycle(3);
    // Two frames of the fourth measurement: one recovers after code 22, the
    // other fails for good; the measurement goes on with the next frames.
    frameCodes() = {22, 0, 5};
    station.runCycle(3);
    EXPECT_EQ(station.logCount("Recovered"), 1);
    EXPECT_EQ(station.logCount("[ERROR] RC_GetSensorData : code = 5"), 1);

    unplug();
    const int ticks = station.runCycle(4);
    EXPECT_LE(ticks, 5);  // failed frames count towards the limit
    EXPECT_GE(station.logCount("[ERROR] RC_GetSensorData"), 4);
    const auto beforeCheck = station.rowsOfTheSet();

    station.f.InitApp();  // connection check with the unit still away
    EXPECT_GE(station.logCount("[ERROR] RC_OpenDevice"), 1);
    station.runCycle(2);
    EXPECT_EQ(station.rowsOfTheSet(), beforeCheck);

    rc->noDevice = false;  // plugged in again
    station.f.InitApp();
    EXPECT_GE(station.logCount("DeviceHandle OK"), 1);
    station.runCycle(3);
    const auto rows = station.rowsOfTheSet();
    ASSERT_EQ(rows.size(), beforeCheck.size() + 3);
    // Numbers follow one another: only completed measurements are counted and saved.
    EXPECT_EQ(rows, numbersFrom(1, static_cast<int>(rows.size())));
    EXPECT_FALSE(station.state.PbolMeasureOne);
}

TEST_F(DeviceFaults, ASingleMeasurementOnAVanishedUnitEndsAndTheNextStartIsTaken) {
    unplug();
    station.f.btnMeasureOne_Click();
    EXPECT_FALSE(station.state.PbolMeasureOne);
    EXPECT_GE(station.logCount("[ERROR] RC_GetSensorData"), 1);
    rc->noDevice = false;
    station.f.InitApp();
    station.f.btnMeasureOne_Click();
    EXPECT_EQ(station.rowsOfTheSet(), numbersFrom(1, 1));
}
