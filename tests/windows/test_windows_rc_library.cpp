// The Windows loader of the spectrometer library, driven through the
// station's RcLibrary interface against the test double of rcu1a.dll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "base/NumberFormat.h"
#include "base/TextEncoding.h"
#include "device/RcCodes.h"
#include "device/UnitRecords.h"
#include "device/WindowsRcLibrary.h"
#include "support/TempDir.h"
#include "windows/RcDoubleControl.h"
#include "windows/WindowsTestSupport.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// The double's steering entry points, from the very module the loader uses
// (the same file, so the same unit); the unit starts afresh for each test.
class DoubleControl {
public:
    // Loading a path that is already loaded returns the same module and adds a reference, so
    // failures armed here and calls counted here are those of the loader under test.
    DoubleControl() : module_(LoadLibraryW((programFolder() / L"rcu1a.dll").c_str())) {
        // Without the module both function pointers stay null and loaded() is false; the fixture
        // checks that before a test uses them.
        if (!module_) return;
        failNext_ = reinterpret_cast<DoubleFailNextFn>(entry(kDoubleFailNext));
        callCount_ = reinterpret_cast<DoubleCallCountFn>(entry(kDoubleCallCount));
        reinterpret_cast<DoubleResetFn>(entry(kDoubleReset))();
    }
    ~DoubleControl() {
        if (module_) FreeLibrary(module_);
    }
    bool loaded() const { return module_ && failNext_ && callCount_; }
    // The next `times` calls of that ordinal fail with `code`; after that the ordinal works
    // normally again.
    void failNext(WORD ordinal, WORD code, WORD times = 1) { failNext_(ordinal, code, times); }
    DWORD calls(WORD ordinal) { return callCount_(ordinal); }

private:
    // Takes an ordinal and returns a bare function pointer, which the caller casts to the real
    // signature. MAKEINTRESOURCEA packs the number into the name argument, so the export is found
    // by ordinal and not by name.
    void (*entry(WORD ordinal))() {
        return reinterpret_cast<void (*)()>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal)));
    }
    HMODULE module_;
    DoubleFailNextFn failNext_ = nullptr;
    DoubleCallCountFn callCount_ = nullptr;
};

// Members are built in order, so the double is reset before the loader exists, and they are
// destroyed in reverse, so the double's own reference outlasts the loader.
struct WindowsLoader : ::testing::Test {
    DoubleControl unit;
    WindowsRcLibrary rc{""};  // empty: the program's own folder, as the station passes it
    RcHandle device = kRcNullHandle, pipe = kRcNullHandle;

    void SetUp() override {
        ASSERT_TRUE(unit.loaded()) << "rcu1a.dll test double missing beside the test program";
    }
    // The device comes first because the pipe is opened on its handle. Both handles stay in the
    // fixture for the test to use, and a second call replaces them.
    void open() {
        device = rc.RC_OpenDevice();
        ASSERT_NE(device, kRcInvalidHandle) << rc.lastLoadError();
        pipe = rc.RC_OpenPipe(device);
        ASSERT_NE(pipe, kRcInvalidHandle);
    }
};

}  // namespace

TEST_F(WindowsLoader, OpensTheUnitAndReadsEveryRecordByOrdinal) {
    open();
    EXPECT_NE(device, kRcNullHandle);
    EXPECT_NE(pipe, kRcNullHandle);
    EXPECT_EQ(rc.lastLoadError(), "");

    _tag_UnitInfo info{};
    ASSERT_EQ(rc.RC_ReadUnitInformation(device, &info), kRcSuccess);
    // The text fills all eight bytes, leaving no room for a terminator, so the field's width has
    // to be passed along.
    EXPECT_EQ(recordText(info.UnitID, 8), "c0A12345");
    // The sensor's model is looked up from the first byte of the unit ID, here 'c', and not from
    // the SensorName text in the record.
    EXPECT_EQ(getSensorName(info.UnitID[0]), "C11007MA RC-VIS");
    EXPECT_EQ(recordText(info.SensorName, 16), "LINEAR-CCD-512CH");  // fills its width, no terminator
    EXPECT_EQ(recordText(info.SerialNumber, 8), "SN-00042");
    // Distinct non-zero values at both ends of the reserved bytes would show a record that is
    // shifted or cut short.
    EXPECT_EQ(info.Reserved[0], 0xA0);
    EXPECT_EQ(info.Reserved[7], 0xA7);
    EXPECT_EQ(info.WaveLower, 340);
    EXPECT_EQ(info.WaveUpper, 780);

    _tag_UnitParam param{};
    ASSERT_EQ(rc.RC_GetParameter(device, &param), kRcSuccess);
    EXPECT_EQ(param.IntegrationTime, 100'000u);
    EXPECT_EQ(param.Gain, 0);
    EXPECT_EQ(param.TriggerEdge, 255);
    EXPECT_EQ(param.TriggerMode, 255);
    EXPECT_EQ(param.Reserved, 0x77);

    RcCalibration calib{};
    ASSERT_EQ(rc.RC_ReadCalibrationValue(device, &calib), kRcSuccess);
    const char* shown[6] = {"320.5", "0.875", "-0.00015", "2.25E-08", "-1E-11", "0"};
    for (int i = 0; i < 6; ++i) {
        // Exact comparison is meant: the coefficients are handed over as doubles and never pass
        // through text. Only the next check concerns how they are displayed.
        EXPECT_EQ(calib.value[i], kDoubleCalibration[i]) << i;
        EXPECT_EQ(formatGeneral(calib.value[i]), shown[i]) << i;
    }

    double celsius = 0;
    ASSERT_EQ(rc.RC_GetTemperature(device, &celsius), kRcSuccess);
    EXPECT_EQ(formatGeneral(celsius), "24.75");
}

TEST_F(WindowsLoader, FramesArriveWholeInChannelOrderAndFollowTheIntegrationTime) {
    open();
    // The buffer is larger than a frame and filled with a marker, so a write beyond the last
    // channel changes an element that can be checked.
    std::vector<std::uint16_t> buffer(2048, 0xBEEF);
    std::uint16_t word = 0;
    std::uint8_t byte = 1;
    for (unsigned frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(rc.RC_GetSensorData(device, pipe, buffer.data(), &word, &byte), kRcSuccess);
        // Samples both ends of the frame, the neighbours 63 and 64, and one channel in between, so
        // swapped or shifted blocks give wrong counts.
        for (int ch : {0, 1, 63, 64, 200, kDoubleChannels - 1})
            EXPECT_EQ(buffer[ch], doubleCount(ch, 100'000, frame)) << "frame " << frame << " channel " << ch;
        EXPECT_EQ(buffer[kDoubleChannels], 0xBEEF);  // nothing past the unit's channels
    }

    _tag_UnitParam param{};
    ASSERT_EQ(rc.RC_GetParameter(device, &param), kRcSuccess);
    // Only this field changes in a record just read from the unit, so gain, trigger settings and
    // the reserved byte go back as they came.
    param.IntegrationTime = 350'000;
    ASSERT_EQ(rc.RC_SetParameter(device, &param), kRcSuccess);
    ASSERT_EQ(rc.RC_GetSensorData(device, pipe, buffer.data(), &word, &byte), kRcSuccess);
    // Two frames were read before, numbered 0 and 1, so this one is frame 2: setting parameters
    // does not restart the count.
    EXPECT_EQ(buffer[63], doubleCount(63, 350'000, 2));
}

TEST_F(WindowsLoader, WritesReachTheUnitOnlyWithTheWriteEnableByteAndKeepTheOtherBytes) {
    open();
    _tag_UnitInfo before{};
    ASSERT_EQ(rc.RC_ReadUnitInformation(device, &before), kRcSuccess);
    // Starting from the record that was read keeps the reserved bytes, which the comparison after
    // the accepted write depends on.
    _tag_UnitInfo changed = before;
    putSerialNumber(changed, "AB12X");

    EXPECT_EQ(rc.RC_WriteUnitInformation(device, &changed, 0x00), 3);  // USBDEV_INVALID_VALUE
    _tag_UnitInfo after{};
    ASSERT_EQ(rc.RC_ReadUnitInformation(device, &after), kRcSuccess);
    // The whole record is compared, so a refused write that changed even one byte would show.
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);

    ASSERT_EQ(rc.RC_WriteUnitInformation(device, &changed, kRcWriteEnable), kRcSuccess);
    ASSERT_EQ(rc.RC_ReadUnitInformation(device, &after), kRcSuccess);
    EXPECT_EQ(std::memcmp(&after, &changed, sizeof after), 0);  // reserved bytes carried through

    RcCalibration calib{{400.0, 0.5, -2.5e-5, 1e-9, 0.0, 3.0}};
    EXPECT_EQ(rc.RC_WriteCalibrationValue(device, &calib, 0x00), 3);
    ASSERT_EQ(rc.RC_WriteCalibrationValue(device, &calib, kRcWriteEnable), kRcSuccess);
    RcCalibration back{};
    ASSERT_EQ(rc.RC_ReadCalibrationValue(device, &back), kRcSuccess);
    EXPECT_EQ(std::memcmp(&back, &calib, sizeof back), 0);

    // These values differ from the ones the unit starts with, so a write that was accepted but
    // ignored would fail the comparison below.
    _tag_UnitParam param{*integrationTimeUs("250"), 1, 0, 1, 0x77};
    ASSERT_EQ(rc.RC_SetParameter(device, &param), kRcSuccess);
    _tag_UnitParam got{};
    ASSERT_EQ(rc.RC_GetParameter(device, &got), kRcSuccess);
    EXPECT_EQ(std::memcmp(&got, &param, sizeof got), 0);
}

TEST_F(WindowsLoader, JapaneseSerialNumbersTravelInTheAnsiCodePage) {
    // The expected byte counts hold only where the system code page is the Japanese one, with two
    // bytes for each of these Japanese characters.
    SKIP_UNLESS_JAPANESE_CODE_PAGE();
    open();
    struct Case {
        const char* typed;
        const char* readBack;
    };
    // The field holds 8 bytes. 試料12 takes 2+2+1+1 = 6. シリアル番号 takes 12, so four characters remain.
    // Aシリアル takes 9: A and three characters fill 7 bytes, the eighth is the first half of ル, and
    // that half reads back as U+FFFD.
    const Case cases[] = {
        {"試料12", "試料12"},                  // 6 bytes, two zero bytes after
        {"シリアル番号", "シリアル"},          // the first 8 bytes
        {"Aシリアル", "Aシリア\xEF\xBF\xBD"},  // cut inside a character
    };
    for (const Case& c : cases) {
        // The record still holds the previous serial number, so the unused tail has to be zeroed.
        // Over SN-00042, a leftover tail would make the first case read 試料1242.
        _tag_UnitInfo info{};
        ASSERT_EQ(rc.RC_ReadUnitInformation(device, &info), kRcSuccess);
        putSerialNumber(info, utf8ToSystem(c.typed));
        ASSERT_EQ(rc.RC_WriteUnitInformation(device, &info, kRcWriteEnable), kRcSuccess);
        _tag_UnitInfo back{};
        ASSERT_EQ(rc.RC_ReadUnitInformation(device, &back), kRcSuccess);
        EXPECT_EQ(systemToUtf8(recordText(back.SerialNumber, 8)), c.readBack) << c.typed;
        // The neighbouring field must survive even when the serial number is too long for its own.
        EXPECT_EQ(recordText(back.UnitID, 8), "c0A12345");
    }
}

TEST_F(WindowsLoader, FailureCodesComeBackAsTheUnitGivesThemAndTheNextCallSucceeds) {
    open();
    _tag_UnitInfo info{};
    _tag_UnitParam param{};
    RcCalibration calib{};
    double celsius = 0;
    std::vector<std::uint16_t> buffer(2048);
    std::uint16_t word = 0;
    std::uint8_t byte = 1;
    // These reads fill the records that the write cases below send back, and they add one call
    // each to ordinals 210, 212 and 220.
    ASSERT_EQ(rc.RC_ReadUnitInformation(device, &info), kRcSuccess);
    ASSERT_EQ(rc.RC_GetParameter(device, &param), kRcSuccess);
    ASSERT_EQ(rc.RC_ReadCalibrationValue(device, &calib), kRcSuccess);

    struct Case {
        WORD ordinal;
        std::uint16_t code;
        const char* name;
        // The calls capture by reference, so all cases work on the same handles and records.
        std::function<std::uint16_t()> call;
    };
    const Case cases[] = {
        {210, 204, "USBDEV_RW_EEP_ERROR", [&] { return rc.RC_ReadUnitInformation(device, &info); }},
        {211, 203, "USBDEV_RW_EEP_OVERERROR",
         [&] { return rc.RC_WriteUnitInformation(device, &info, kRcWriteEnable); }},
        {212, 201, "USBDEV_RW_EEP_ADDR_ERROR", [&] { return rc.RC_ReadCalibrationValue(device, &calib); }},
        {213, 202, "USBDEV_RW_EEP_SIZE_ERROR",
         [&] { return rc.RC_WriteCalibrationValue(device, &calib, kRcWriteEnable); }},
        {220, 13, "USBDEV_CHECK_REMOVE", [&] { return rc.RC_GetParameter(device, &param); }},
        {221, 103, "USBDEV_TIME_SET_ERROR", [&] { return rc.RC_SetParameter(device, &param); }},
        {222, 107, "USBDEV_GET_TEMP_ERROR", [&] { return rc.RC_GetTemperature(device, &celsius); }},
        {230, 21, "USBDEV_BULK_READ_ERROR",
         [&] { return rc.RC_GetSensorData(device, pipe, buffer.data(), &word, &byte); }},
    };
    for (const Case& c : cases) {
        // Armed for one call only, so the first call below fails and the second shows that the
        // loader keeps nothing of the failure.
        unit.failNext(c.ordinal, c.code);
        const std::uint16_t code = c.call();
        EXPECT_EQ(code, c.code) << c.ordinal;
        EXPECT_EQ(getError(code), c.name) << c.ordinal;
        EXPECT_EQ(c.call(), kRcSuccess) << c.ordinal;
        // Failed calls count too. Each case makes two calls, and 210, 212 and 220 were already
        // called once above, which gives 3 for them and 2 for the rest.
        EXPECT_EQ(unit.calls(c.ordinal), c.ordinal == 210 || c.ordinal == 212 || c.ordinal == 220 ? 3u : 2u)
            << c.ordinal;
    }
}

TEST_F(WindowsLoader, AFrameNotYetUpdatedIsAskedForAgainWithTheSameFrameByte) {
    open();
    // Two refusals are armed, so the third request is the first to deliver.
    unit.failNext(230, kRcBulkNotUpdate, 2);
    std::vector<std::uint16_t> buffer(2048, 0);
    std::uint16_t word = 0;
    std::uint8_t byte = 1;
    EXPECT_EQ(rc.RC_GetSensorData(device, pipe, buffer.data(), &word, &byte), kRcBulkNotUpdate);
    EXPECT_EQ(rc.RC_GetSensorData(device, pipe, buffer.data(), &word, &byte), kRcBulkNotUpdate);
    EXPECT_EQ(buffer[5], 0);  // nothing delivered yet
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(rc.RC_GetSensorData(device, pipe, buffer.data(), &word, &byte), kRcSuccess);
    // The frame number is still 0: requests answered with "not updated" use up no frame.
    EXPECT_EQ(buffer[5], doubleCount(5, 100'000, 0));
    // One call reaches the unit for each request, so the loader does not retry by itself; asking
    // again is left to the caller.
    EXPECT_EQ(unit.calls(230), 3u);
}

TEST_F(WindowsLoader, NullAndClosedHandlesNeverReachTheUnit) {
    _tag_UnitParam param{};
    EXPECT_EQ(rc.RC_GetParameter(kRcNullHandle, &param), kRcInvalidHandleCode);  // library not even loaded

    open();
    // The pipe is closed before the device it was opened on. The fixture keeps the old handle
    // values, which the next checks use as closed handles.
    rc.RC_ClosePipe(pipe);
    rc.RC_CloseDevice(device);
    EXPECT_EQ(rc.RC_GetParameter(device, &param), kRcInvalidHandleCode);
    double celsius = 0;
    EXPECT_EQ(rc.RC_GetTemperature(device, &celsius), kRcInvalidHandleCode);
    EXPECT_EQ(rc.RC_GetParameter(kRcNullHandle, &param), kRcInvalidHandleCode);

    // Closing null handles, as every connection check does first, is harmless.
    rc.RC_ClosePipe(kRcNullHandle);
    rc.RC_CloseDevice(kRcNullHandle);
    // Unlike the reads, closes are passed on even for a null handle: one real and one null close
    // make two calls for each ordinal.
    EXPECT_EQ(unit.calls(201), 2u);
    EXPECT_EQ(unit.calls(205), 2u);

    open();  // the unit was given back, so it opens again
    EXPECT_EQ(rc.RC_GetParameter(device, &param), kRcSuccess);
}

TEST_F(WindowsLoader, RefusedOpensGiveTheInvalidHandleWithoutALoadReason) {
    // Opening returns a handle and not a code, so the armed failure shows up as the invalid
    // handle.
    unit.failNext(200, 0);
    EXPECT_EQ(rc.RC_OpenDevice(), kRcInvalidHandle);
    EXPECT_EQ(rc.lastLoadError(), "");  // the library was reached; the unit said no

    device = rc.RC_OpenDevice();
    ASSERT_NE(device, kRcInvalidHandle);
    unit.failNext(204, 0);
    EXPECT_EQ(rc.RC_OpenPipe(device), kRcInvalidHandle);
    // The refusal was armed once, and the device handle stays usable after it, so a second attempt
    // gets a pipe.
    EXPECT_NE(rc.RC_OpenPipe(device), kRcInvalidHandle);
}

// One loader object goes through a missing, a broken and finally a good library. The library is
// looked for at RC_OpenDevice, so an earlier failure must not be remembered.
TEST(WindowsLoaderFiles, AMissingOrBrokenLibraryGivesTheInvalidHandleAndAReasonNeverACrash) {
    TempDir dir;
    const std::string folder = utf8Of(dir.path());
    // Declared after dir and so destroyed before it: Windows does not delete a library file that
    // is still loaded.
    WindowsRcLibrary rc(folder);
    EXPECT_EQ(rc.RC_OpenDevice(), kRcInvalidHandle);
    const std::string reason = rc.lastLoadError();
    EXPECT_NE(reason.find("rcu1a.dll"), std::string::npos) << reason;
    EXPECT_NE(reason.find(folder), std::string::npos) << reason;
    EXPECT_EQ(rc.RC_OpenPipe(kRcInvalidHandle), kRcInvalidHandle);
    rc.RC_ClosePipe(kRcNullHandle);
    rc.RC_CloseDevice(kRcNullHandle);
    _tag_UnitInfo info{};
    EXPECT_EQ(rc.RC_ReadUnitInformation(kRcNullHandle, &info), kRcInvalidHandleCode);
    std::uint16_t buffer[4] = {}, word = 0;
    std::uint8_t byte = 1;
    EXPECT_EQ(rc.RC_GetSensorData(kRcNullHandle, kRcNullHandle, buffer, &word, &byte), kRcInvalidHandleCode);

    // A file of that name that is no library.
    dir.write("rcu1a.dll", "not a library");
    EXPECT_EQ(rc.RC_OpenDevice(), kRcInvalidHandle);
    EXPECT_NE(rc.lastLoadError().find("rcu1a.dll"), std::string::npos);

    // Put in place while the station runs, the library is taken at the next open.
    std::filesystem::copy_file(programFolder() / L"rcu1a.dll", dir.path() / L"rcu1a.dll",
                               std::filesystem::copy_options::overwrite_existing);
    const RcHandle device = rc.RC_OpenDevice();
    EXPECT_NE(device, kRcInvalidHandle) << rc.lastLoadError();
    // A successful load clears the reason left by the failed attempts.
    EXPECT_EQ(rc.lastLoadError(), "");
    rc.RC_CloseDevice(device);
}

// The reason has to name the ordinal that is missing, 230, and not one that is present, such as
// 222. After the refusal the object still answers calls with the invalid handle code.
TEST(WindowsLoaderFiles, ALibraryLackingAnOrdinalIsRefusedWhole) {
    WindowsRcLibrary rc(utf8Of(programFolder() / L"lacking"));
    EXPECT_EQ(rc.RC_OpenDevice(), kRcInvalidHandle);
    const std::string reason = rc.lastLoadError();
    EXPECT_NE(reason.find("230"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("222"), std::string::npos) << reason;
    double celsius = 0;
    EXPECT_EQ(rc.RC_GetTemperature(kRcNullHandle, &celsius), kRcInvalidHandleCode);
}

TEST(WindowsLoaderFiles, LoadsFromAJapaneseProgramFolderNamedAsQtNamesIt) {
    TempDir dir;
    const auto folder = dir.path() / u8"分光器" / u8"ステーション１";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(programFolder() / L"rcu1a.dll", folder / L"rcu1a.dll");
    std::string qtForm = utf8Of(folder);  // forward slashes, no trailing one
    // Replacing byte by byte cannot damage a name, since in UTF-8 the backslash byte never occurs
    // inside a longer character.
    std::replace(qtForm.begin(), qtForm.end(), '\\', '/');
    WindowsRcLibrary rc(qtForm);
    const RcHandle device = rc.RC_OpenDevice();
    ASSERT_NE(device, kRcInvalidHandle) << rc.lastLoadError();
    _tag_UnitInfo info{};
    EXPECT_EQ(rc.RC_ReadUnitInformation(device, &info), kRcSuccess);
    // A value known from the double shows that the record really came through the library in this
    // folder.
    EXPECT_EQ(info.WaveUpper, 780);
    rc.RC_CloseDevice(device);
}
