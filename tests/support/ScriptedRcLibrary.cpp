/*
 * Stands in for the device library in tests: it keeps the state of one device and one pipe, logs
 * the calls made, and answers from values and codes the test has set. Most calls get their result
 * from codeFor, which takes a scripted code if one is queued and otherwise judges the handle. Data
 * is copied in or out only on success, so a scripted failure leaves both sides as they were. The
 * device must be opened before the pipe, and both before unscripted frames can be read.
 */
#include "support/ScriptedRcLibrary.h"

#include <algorithm>
#include <cstring>

namespace Lumedra {

namespace {
// Clears the whole field first, so a shorter text leaves nothing of the old one. A text as long as
// the field or longer is cut and has no closing zero.
void putText(char* field, std::size_t width, const std::string& text) {
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}
}  // namespace

void ScriptedRcLibrary::setUnitInfo(const std::string& unitId, const std::string& sensorName,
                                    const std::string& serialNumber, std::uint16_t waveLower,
                                    std::uint16_t waveUpper) {
    putText(unitInfo.UnitID, sizeof unitInfo.UnitID, unitId);
    putText(unitInfo.SensorName, sizeof unitInfo.SensorName, sensorName);
    putText(unitInfo.SerialNumber, sizeof unitInfo.SerialNumber, serialNumber);
    unitInfo.WaveLower = waveLower;
    unitInfo.WaveUpper = waveUpper;
}

int ScriptedRcLibrary::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Logs the call, then picks its code. A queued code is used once and wins even when no device is
// open: with one failure queued, the first call fails and the second is judged by its handle.
std::uint16_t ScriptedRcLibrary::codeFor(const std::string& call, RcHandle device) {
    calls.push_back(call);
    auto& queue = codes[call];
    if (!queue.empty()) {
        const std::uint16_t code = queue.front();
        queue.pop_front();
        return code;
    }
    return deviceOpen_ && device == deviceHandle ? kRcSuccess : kRcInvalidHandleCode;
}

RcHandle ScriptedRcLibrary::RC_OpenDevice() {
    calls.push_back("RC_OpenDevice");
    // The attempt is already logged, so tests can count retries while no device is present.
    if (noDevice) return kRcInvalidHandle;
    deviceOpen_ = true;
    return deviceHandle;
}

RcHandle ScriptedRcLibrary::RC_OpenPipe(RcHandle device) {
    calls.push_back("RC_OpenPipe");
    if (noPipe || !deviceOpen_ || device != deviceHandle) return kRcInvalidHandle;
    pipeOpen_ = true;
    return pipeHandle;
}

void ScriptedRcLibrary::RC_ClosePipe(RcHandle pipe) {
    calls.push_back("RC_ClosePipe");
    // The handle is noted even if it is not the one given out, so a test can spot a wrong or
    // repeated close.
    closedPipes.push_back(pipe);
    if (pipe == pipeHandle) pipeOpen_ = false;
}

void ScriptedRcLibrary::RC_CloseDevice(RcHandle device) {
    calls.push_back("RC_CloseDevice");
    closedDevices.push_back(device);
    // Closing the device takes its pipe along; after reopening, the pipe has to be opened again.
    if (device == deviceHandle) deviceOpen_ = pipeOpen_ = false;
}

std::uint16_t ScriptedRcLibrary::RC_ReadUnitInformation(RcHandle device, _tag_UnitInfo* info) {
    const std::uint16_t code = codeFor("RC_ReadUnitInformation", device);
    if (code == kRcSuccess) *info = unitInfo;
    return code;
}

std::uint16_t ScriptedRcLibrary::RC_WriteUnitInformation(RcHandle device, const _tag_UnitInfo* info,
                                                         std::uint8_t writeEnable) {
    writeEnables.push_back(writeEnable);
    // Noted before the code is known, so refused writes appear too. unitInfo, which later reads
    // return, changes only on success.
    unitInfoWrites.push_back(*info);
    const std::uint16_t code = codeFor("RC_WriteUnitInformation", device);
    if (code == kRcSuccess) unitInfo = *info;
    return code;
}

std::uint16_t ScriptedRcLibrary::RC_ReadCalibrationValue(RcHandle device, RcCalibration* calib) {
    const std::uint16_t code = codeFor("RC_ReadCalibrationValue", device);
    if (code == kRcSuccess) *calib = calibration;
    return code;
}

std::uint16_t ScriptedRcLibrary::RC_WriteCalibrationValue(RcHandle device, const RcCalibration* calib,
                                                          std::uint8_t writeEnable) {
    writeEnables.push_back(writeEnable);
    calibrationWrites.push_back(*calib);
    const std::uint16_t code = codeFor("RC_WriteCalibrationValue", device);
    if (code == kRcSuccess) calibration = *calib;
    return code;
}

std::uint16_t ScriptedRcLibrary::RC_GetParameter(RcHandle device, _tag_UnitParam* p) {
    const std::uint16_t code = codeFor("RC_GetParameter", device);
    if (code == kRcSuccess) *p = param;
    return code;
}

std::uint16_t ScriptedRcLibrary::RC_SetParameter(RcHandle device, const _tag_UnitParam* p) {
    parameterSets.push_back(*p);
    const std::uint16_t code = codeFor("RC_SetParameter", device);
    if (code == kRcSuccess) param = *p;
    return code;
}

std::uint16_t ScriptedRcLibrary::RC_GetTemperature(RcHandle device, double* celsius) {
    const std::uint16_t code = codeFor("RC_GetTemperature", device);
    if (code == kRcSuccess) *celsius = temperature;
    return code;
}

std::uint16_t ScriptedRcLibrary::RC_GetSensorData(RcHandle device, RcHandle pipe, std::uint16_t* buffer,
                                                  std::uint16_t* word, std::uint8_t* byte) {
    sensorDataBytes.push_back(byte ? *byte : 0);
    // Has to be looked up before codeFor, which removes the code from the queue.
    const bool scripted = !codes["RC_GetSensorData"].empty();
    std::uint16_t code = codeFor("RC_GetSensorData", device);
    // The pipe is judged only for unscripted calls; a scripted success delivers a frame without an
    // open pipe.
    if (!scripted && code == kRcSuccess && (!pipeOpen_ || pipe != pipeHandle)) code = kRcInvalidHandleCode;
    // A failed read uses up no frame, so the next good one still gets it.
    if (code != kRcSuccess) return code;

    std::vector<std::uint16_t> frame;
    // Queued frames go first, then the generator, which receives the number of frames given so
    // far, starting at 0. With neither, the frame is all zeros.
    if (!frames.empty()) {
        frame = std::move(frames.front());
        frames.pop_front();
    } else if (frameGenerator) {
        frame = frameGenerator(framesGiven_);
    } else {
        frame.assign(static_cast<std::size_t>(channelCount), 0);
    }
    ++framesGiven_;
    // The frame is copied at its full length, so the caller's buffer must hold whatever the test
    // queued.
    std::copy(frame.begin(), frame.end(), buffer);
    // Counts from 1 and wraps at 16 bits: the 65536th frame reports 0.
    if (word) *word = static_cast<std::uint16_t>(framesGiven_);
    return code;
}

}  // namespace Lumedra
