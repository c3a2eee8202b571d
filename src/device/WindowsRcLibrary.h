#pragma once
#ifdef _WIN32
#include <memory>
#include <string>

#include "device/RcLibrary.h"

namespace Lumedra {

// The spectrometer maker's USB library "rcu1a.dll", loaded from the program's
// folder at the first open (and again at later opens while it is missing),
// its twelve functions taken by ordinal and called with the __stdcall
// (WINAPI) convention. Records pass by pointer. Without the file or one of
// its entry points no call reaches the device: the open returns the invalid
// handle, lastLoadError() says why, coded calls answer 1 (invalid handle).
class WindowsRcLibrary final : public RcLibrary {
public:
    explicit WindowsRcLibrary(std::string programFolder);
    ~WindowsRcLibrary() override;
    WindowsRcLibrary(const WindowsRcLibrary&) = delete;
    WindowsRcLibrary& operator=(const WindowsRcLibrary&) = delete;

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
    std::string lastLoadError() const override { return loadError_; }

private:
    struct Entries;
    bool load();

    std::string programFolder_;
    void* module_ = nullptr;  // module handle of the loaded library
    std::unique_ptr<Entries> fn_;
    std::string loadError_;
};

}  // namespace Lumedra
#endif
