// The serial line carrying anything: a megabyte of random bytes with trigger
// commands between them, and the adapter pulled while the link is open.

#include <QCoreApplication>
#include <random>

#include "device/SimulatedSpectrometer.h"
#include "faults/FaultStation.h"
#include "support/qt_Form1Probe.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

class SerialFaults : public ::testing::Test {
protected:
    SerialFaults() : sim(new SimulatedSpectrometer), station(std::unique_ptr<RcLibrary>(sim)) {
        sim->setChannelCount(64);
        station.state.PintScreen = 2;  // the inspection screen takes triggers
        station.ui.cboRS232->setCurrentIndex(station.ui.cboRS232->findText("COM3"));
        station.f.btnRS232C_Click();
        EXPECT_TRUE(Form1Probe::serialOpen(station.f));
    }
    void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    SimulatedSpectrometer* sim;
    FaultStation station;
};

// Framed trigger commands hidden in noise: "\r" ends whatever the noise left
// in the line, the command follows, and the event ends with it.
bool holdsFramedCommand(const std::string& bytes) {
    for (std::size_t i = 0; i + 3 < bytes.size(); ++i) {
        const bool ends = bytes[i] == '\r' || bytes[i] == '\n';
        const std::string_view cmd(bytes.data() + i + 1, 2);
        const bool after = bytes[i + 3] == '\r' || bytes[i + 3] == '\n';
        if (ends && after && (cmd == "CC" || cmd == "LT")) return true;
    }
    return false;
}

}  // namespace

TEST_F(SerialFaults, AMegabyteOfNoiseStartsExactlyTheFramedCommands) {
    std::mt19937 random(20130521);
    std::uniform_int_distribution<int> byte(0, 255), chunk(1, 1024), pause(0, 300), pick(0, 3);
    std::size_t noiseBytes = 0;
    int sentCC = 0, sentLT = 0;
    station.savingOn();
    std::string tail = "\r";  // what the line held before this event, as far as it matters
    while (noiseBytes < (1u << 20)) {
        std::string event(static_cast<std::size_t>(chunk(random)), '\0');
        for (char& c : event) c = static_cast<char>(byte(random));
        const auto gap = static_cast<std::uint32_t>(pause(random));
        if (gap >= 200) tail = "\r";  // a pause drops the half line
        ASSERT_FALSE(holdsFramedCommand(tail + event + "\r")) << "noise that is itself a command";
        noiseBytes += event.size();
        const int what = pick(random);
        if (what == 1) event += "\rCC\r\n", ++sentCC;
        if (what == 2) event += "\nLT\r", ++sentLT;
        tail += event;
        if (tail.size() > 3) tail.erase(0, tail.size() - 3);
        station.st.clock.advance(gap);
        station.st.serial.receive(event);
        settle();
    }
    const int sent = sentCC + sentLT;
    EXPECT_EQ(station.state.PlngRSNum, sent);
    EXPECT_EQ(
        static_cast<int>(std::count(station.st.serial.lines.begin(), station.st.serial.lines.end(), "X")),
        sentCC);
    // Every trigger measured once, and every measurement is in the set.
    EXPECT_EQ(Form1Probe::fileSet(station.f).counter(), sent);
    EXPECT_EQ(station.rowsOfTheSet().size(), static_cast<std::size_t>(sent));
    std::cout << "noise bytes " << noiseBytes << ", framed commands " << sent << "\n";
}

TEST_F(SerialFaults, AdapterPulledWhileOpenIsLoggedAndTheLinkComesBackOnUpdate) {
    station.savingOn();
    station.st.serial.receive("CC\r");
    settle();
    station.st.serial.lose("No such device");
    EXPECT_FALSE(Form1Probe::serialOpen(station.f));
    EXPECT_TRUE(station.st.logContains("[ERROR] COM3 Port Closed : No such device"));
    // Bytes after the loss reach nothing; measuring by button goes on without the handshake.
    station.st.serial.receive("CC\r");
    station.f.btnMeasureOne_Click();
    const auto writes = station.st.serial.lines.size();
    station.f.btnRSSendSL_Click();
    EXPECT_EQ(station.st.serial.lines.size(), writes);
    EXPECT_FALSE(station.st.dialogs.messages.empty());  // "RS-232Cが接続されていません"

    station.f.btnRS232C_Click();  // the operator updates the link
    EXPECT_TRUE(Form1Probe::serialOpen(station.f));
    station.st.serial.receive("LT\r");
    settle();
    EXPECT_EQ(station.state.PlngRSNum, 2);
    EXPECT_EQ(station.rowsOfTheSet(), numbersFrom(1, 3));
}
