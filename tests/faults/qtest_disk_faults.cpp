// The save folder failing in the middle of a file set: a full disk, the
// folder removed, the folder's place taken by a file. The station keeps
// measuring, says so in the log, and every row that could be written is
// there, the same measurements in all five files of the set.

#include <filesystem>

#include "device/SimulatedSpectrometer.h"
#include "faults/FaultStation.h"
#include "files/FileAccess.h"
#include "files/SavedData.h"
#include "support/qt_Form1Probe.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// A disk of a given capacity: a write that does not fit fails whole, as a
// full disk does once the station takes back the part that went in.
class TinyDisk final : public DataFileSink {
public:
    std::optional<std::string> append(const std::string& path, std::string_view bytes) override {
        if (used + bytes.size() > capacity)
            return "ファイルに書き込めません: '" + path + "' (No space left on device)";
        auto error = diskFileSink().append(path, bytes);
        if (!error) used += bytes.size();
        return error;
    }
    void takeBack(const std::string& path, std::size_t bytes) override {
        diskFileSink().takeBack(path, bytes);
        used -= bytes;
    }
    std::size_t used = 0;
    std::size_t capacity = SIZE_MAX;
};

class DiskFaults : public ::testing::Test {
protected:
    DiskFaults() : sim(new SimulatedSpectrometer), station(std::unique_ptr<RcLibrary>(sim)) {
        sim->setChannelCount(64);
        station.savingOn();
    }
    SimulatedSpectrometer* sim;
    FaultStation station;
};

}  // namespace

TEST_F(DiskFaults, FullDiskMidSetLosesOnlyTheMeasurementsThatFoundItFull) {
    TinyDisk disk;
    Form1Probe::dataFileSink(station.f) = &disk;
    station.runCycle(5);
    // Room for a result row but not for a spectrum row.
    disk.capacity = disk.used + 200;
    station.runCycle(4);
    EXPECT_GE(station.logCount("No space left on device"), 4);
    disk.capacity = SIZE_MAX;  // space freed
    station.runCycle(3);

    // The lost measurements gave their numbers back: the count is what the set holds.
    EXPECT_EQ(station.rowsOfTheSet(), numbersFrom(1, 8));
    EXPECT_EQ(station.ui.lblFileNum->text(), QStringLiteral("8"));
    EXPECT_TRUE(Form1Probe::fileSet(station.f).saving());
    EXPECT_EQ(station.state.PlngMeasureNum, 3);
}

TEST_F(DiskFaults, SaveFolderRemovedMidSetAndMadeAgain) {
    station.runCycle(3);
    std::filesystem::remove_all(station.folder);
    station.runCycle(2);
    EXPECT_EQ(station.logCount("データファイルに書き込めません。"), 4);  // one line per write of the set
    std::filesystem::create_directories(station.folder);
    station.runCycle(2);
    // The rows before the removal went with the folder; the set goes on in the new one,
    // each file begun again with its header lines, so it reads back.
    EXPECT_EQ(station.rowsOfTheSet(), numbersFrom(4, 5));
    for (const char* prefix : {"S", "A", "D1_", "D2_", "C"}) {
        std::string bytes;
        ASSERT_FALSE(readWholeFile(station.path(prefix), bytes));
        EXPECT_TRUE(bytes.starts_with("Tavrilo,")) << prefix;
    }
    SavedDataFile s;
    ASSERT_FALSE(s.open(station.path("S")));
    EXPECT_DOUBLE_EQ(s.axis().lower, station.state.PdblWLAxis[0]);
    std::array<int, kSpectrumSlots> values{};
    EXPECT_TRUE(s.readRow(1, station.state.CH_MAX, values).ok());
    EXPECT_EQ(s.rowCell(1, 0), "5");
}

TEST_F(DiskFaults, SaveFolderTakenByAFileThenGivenBack) {
    station.runCycle(3);
    const std::string moved = station.folder + ".moved";
    std::filesystem::rename(station.folder, moved);
    std::ofstream(station.folder) << "not a folder";
    station.runCycle(2);
    EXPECT_EQ(station.logCount("データファイルに書き込めません。"), 4);
    std::filesystem::remove(station.folder);
    std::filesystem::rename(moved, station.folder);
    station.runCycle(2);
    EXPECT_EQ(station.rowsOfTheSet(), numbersFrom(1, 5));
}

TEST_F(DiskFaults, SwitchingSavingOnWithNoFolderIsReportedAndTheNextSetWorks) {
    std::filesystem::remove_all(station.folder);
    station.ui.chkFileSave->setChecked(false);
    station.st.clock.setLocalNow({2013, 5, 21, 9, 6, 0});
    station.savingOn();
    EXPECT_EQ(station.logCount("データファイルに書き込めません。"), 1);
    station.runCycle(2);
    std::filesystem::create_directories(station.folder);
    station.ui.chkFileSave->setChecked(false);
    station.st.clock.setLocalNow({2013, 5, 21, 9, 7, 0});
    station.savingOn();
    station.runCycle(2);
    EXPECT_EQ(station.rowsOfTheSet(), numbersFrom(1, 2));
}
