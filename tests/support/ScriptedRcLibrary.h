#pragma once
// A spectrometer library for tests: the test scripts the result code of each
// call, supplies the frames and the records the unit holds, and reads back
// every call that was made and every record that was written.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "device/RcLibrary.h"

namespace Lumedra {

class ScriptedRcLibrary final : public RcLibrary {
public:
    // --- what the test sets up
    // No unit attached: RC_OpenDevice returns the invalid handle.
    bool noDevice = false;
    // The unit opens but its data pipe does not.
    bool noPipe = false;
    // Reason reported by lastLoadError() (as when the library file is missing).
    std::string loadError;
    // Handles handed out by the opens.
    RcHandle deviceHandle = 0x1000;
    RcHandle pipeHandle = 0x2000;

    // Result codes per call name ("RC_GetSensorData", "RC_GetParameter", ...),
    // taken one per call from the front. When a call's queue is empty it
    // succeeds on the open handle and answers 1 (invalid handle) otherwise.
    std::map<std::string, std::deque<std::uint16_t>> codes;

    // What the unit holds; the reads hand these out, successful writes replace them.
    _tag_UnitInfo unitInfo{};
    _tag_UnitParam param{100'000, 0, 0, 0, 0};
    RcCalibration calibration{};
    double temperature = 25.0;

    // Frames for successful RC_GetSensorData calls: the queue first, then the
    // generator (given the number of frames handed out so far), else a frame
    // of channelCount zeros. A frame's length is what gets copied.
    std::deque<std::vector<std::uint16_t>> frames;
    std::function<std::vector<std::uint16_t>(int frameIndex)> frameGenerator;
    int channelCount = 512;

    // Fills the text fields (zero-padded, cut to their widths) and the range.
    void setUnitInfo(const std::string& unitId, const std::string& sensorName,
                     const std::string& serialNumber, std::uint16_t waveLower, std::uint16_t waveUpper);

    // --- what the test reads back
    std::vector<std::string> calls;                // every call, in order
    std::vector<std::uint8_t> writeEnables;        // byte of each write attempt
    std::vector<_tag_UnitInfo> unitInfoWrites;     // records of each write attempt
    std::vector<RcCalibration> calibrationWrites;  // blocks of each write attempt
    std::vector<_tag_UnitParam> parameterSets;     // records of each set attempt
    std::vector<std::uint8_t> sensorDataBytes;     // 8-bit value passed to each RC_GetSensorData
    std::vector<RcHandle> closedPipes, closedDevices;
    int count(const std::string& call) const;
    bool isOpen() const { return deviceOpen_; }

    RcHandle RC_OpenDevice() override;
    RcHandle RC_OpenPipe(RcHandle device) override;
    void RC_ClosePipe(RcHandle pipe) override;
    void RC_CloseDevice(RcHandle device) override;
    std::uint16_t RC_ReadUnitInformation(RcHandle device, _tag_UnitInfo* info) override;
    std::uint16_t RC_WriteUnitInformation(RcHandle device, const _tag_UnitInfo* info,
                                          std::uint8_t writeEnable) override;
    std::uint16_t RC_ReadCalibrationValue(RcHandle device, RcCalibration* calib) override;
    std::uint16_t RC_WriteCalibrationValue(RcHandle device, const RcCalibration* calib,
                                           std::uint8_t writeEnable) override;
    std::uint16_t RC_GetParameter(RcHandle device, _tag_UnitParam* param) override;
    std::uint16_t RC_SetParameter(RcHandle device, const _tag_UnitParam* param) override;
    std::uint16_t RC_GetTemperature(RcHandle device, double* celsius) override;
    std::uint16_t RC_GetSensorData(RcHandle device, RcHandle pipe, std::uint16_t* buffer, std::uint16_t* word,
                                   std::uint8_t* byte) override;
    std::string lastLoadError() const override { return loadError; }

private:
    std::uint16_t codeFor(const std::string& call, RcHandle device);
    bool deviceOpen_ = false;
    bool pipeOpen_ = false;
    int framesGiven_ = 0;
};

}  // namespace Lumedra
