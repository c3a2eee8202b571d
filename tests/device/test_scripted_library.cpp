/*
 * Tests the scripted library itself, since the form tests rely on its answers and records. Return
 * codes are queued by function name, frames come from a queue or a generator, and calls and writes
 * are recorded for later comparison. Handles come from the open calls, so the fixture opens device
 * and pipe before the body runs.
 */
#include <gtest/gtest.h>

#include "support/ScriptedRcLibrary.h"

using namespace Lumedra;

namespace {
struct OpenFake : ::testing::Test {
    void SetUp() override {
        device = rc.RC_OpenDevice();
        pipe = rc.RC_OpenPipe(device);
    }
    ScriptedRcLibrary rc;
    RcHandle device = 0, pipe = 0;
    std::uint16_t word = 0;
    std::uint8_t byte = 1;
};
}  // namespace

TEST_F(OpenFake, ScriptedCodesComeOneByOneThenTheCallSucceeds) {
    // One code is used per call, and the 0 in third place is a scripted success.
    rc.codes["RC_GetSensorData"] = {22, 22, 0, 21};
    rc.frames.push_back({7, 8, 9});
    std::uint16_t buffer[3] = {};
    EXPECT_EQ(rc.RC_GetSensorData(device, pipe, buffer, &word, &byte), 22);
    EXPECT_EQ(rc.RC_GetSensorData(device, pipe, buffer, &word, &byte), 22);
    EXPECT_EQ(buffer[0], 0);  // failed calls leave the buffer alone
    EXPECT_EQ(rc.RC_GetSensorData(device, pipe, buffer, &word, &byte), 0);
    // The frame was still queued after two failures: a failed call does not use one up.
    EXPECT_EQ(buffer[2], 9);
    EXPECT_EQ(rc.RC_GetSensorData(device, pipe, buffer, &word, &byte), 21);
    EXPECT_EQ(rc.count("RC_GetSensorData"), 4);
    // The byte argument is recorded for failed calls as well as for the successful one.
    EXPECT_EQ(rc.sensorDataBytes, (std::vector<std::uint8_t>{1, 1, 1, 1}));
}

TEST_F(OpenFake, FramesComeFromTheQueueThenTheGeneratorElseZeros) {
    rc.frames.push_back({5, 5});
    std::vector<int> asked;
    rc.frameGenerator = [&](int index) {
        asked.push_back(index);
        return std::vector<std::uint16_t>{static_cast<std::uint16_t>(100 + index), 1};
    };
    std::uint16_t buffer[2] = {};
    rc.RC_GetSensorData(device, pipe, buffer, &word, &byte);
    EXPECT_EQ(buffer[0], 5);
    rc.RC_GetSensorData(device, pipe, buffer, &word, &byte);
    EXPECT_EQ(buffer[0], 101);
    // The generator is asked for index 1 because the queued frame counted as index 0, hence the
    // value 100 + 1 above.
    EXPECT_EQ(asked, std::vector<int>{1});

    ScriptedRcLibrary plain;
    plain.channelCount = 4;
    const RcHandle d = plain.RC_OpenDevice();
    const RcHandle p = plain.RC_OpenPipe(d);
    // Five entries for four channels: the last 9 has to survive, which shows that the zeros stop
    // at channelCount.
    std::uint16_t four[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(plain.RC_GetSensorData(d, p, four, &word, &byte), 0);
    EXPECT_EQ((std::vector<std::uint16_t>(four, four + 5)), (std::vector<std::uint16_t>{0, 0, 0, 0, 9}));
}

TEST_F(OpenFake, WritesAreRecordedAndKeptOnlyWhenTheyAreAccepted) {
    _tag_UnitParam p{1500, 1, 0, 255, 7};
    EXPECT_EQ(rc.RC_SetParameter(device, &p), 0);
    rc.codes["RC_SetParameter"] = {103};
    _tag_UnitParam refused{9, 0, 0, 0, 0};
    EXPECT_EQ(rc.RC_SetParameter(device, &refused), 103);
    ASSERT_EQ(rc.parameterSets.size(), 2u);
    // The refused record is still listed as an attempt, while the read below returns the accepted
    // 1500.
    EXPECT_EQ(rc.parameterSets[1].IntegrationTime, 9u);
    _tag_UnitParam read{};
    EXPECT_EQ(rc.RC_GetParameter(device, &read), 0);
    EXPECT_EQ(read.IntegrationTime, 1500u);
    EXPECT_EQ(read.Reserved, 7);

    RcCalibration block{{1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(rc.RC_WriteCalibrationValue(device, &block, kRcWriteEnable), 0);
    rc.setUnitInfo("c1234567", "SENSOR", "SN01", 340, 780);
    _tag_UnitInfo info{};
    EXPECT_EQ(rc.RC_ReadUnitInformation(device, &info), 0);
    EXPECT_EQ(std::string(info.SensorName), "SENSOR");
    EXPECT_EQ(info.WaveLower, 340);
    EXPECT_EQ(rc.RC_WriteUnitInformation(device, &info, kRcWriteEnable), 0);
    // Calibration and unit information writes share this list, so one of each makes two entries.
    EXPECT_EQ(rc.writeEnables, (std::vector<std::uint8_t>{kRcWriteEnable, kRcWriteEnable}));
    EXPECT_EQ(rc.calibration.value[5], 6.0);
    EXPECT_EQ(rc.unitInfoWrites.size(), 1u);
}

TEST(ScriptedRcLibrary, WithoutADeviceOpensFailAndCodedCallsAnswerInvalidHandle) {
    ScriptedRcLibrary rc;
    rc.noDevice = true;
    EXPECT_EQ(rc.RC_OpenDevice(), kRcInvalidHandle);
    rc.RC_ClosePipe(kRcNullHandle);
    rc.RC_CloseDevice(kRcNullHandle);
    _tag_UnitParam p{};
    double t = 0;
    // Calls that return a code answer 1 on the null handle, while the failed open above is told by
    // its handle value. The close calls are recorded even with nothing to close.
    EXPECT_EQ(rc.RC_GetParameter(kRcNullHandle, &p), 1);
    EXPECT_EQ(rc.RC_GetTemperature(kRcNullHandle, &t), 1);
    EXPECT_EQ(rc.calls, (std::vector<std::string>{"RC_OpenDevice", "RC_ClosePipe", "RC_CloseDevice",
                                                  "RC_GetParameter", "RC_GetTemperature"}));
    EXPECT_EQ(rc.closedDevices, std::vector<RcHandle>{kRcNullHandle});
}
