#pragma once
#include <cstdint>
#include <string>

namespace Lumedra {

// Handles of the spectrometer library: opaque values, all bits set on failure,
// 0 (null) while nothing is open.
using RcHandle = std::uintptr_t;
inline constexpr RcHandle kRcNullHandle = 0;
inline constexpr RcHandle kRcInvalidHandle = ~RcHandle{0};

#pragma pack(push, 1)
// Unit information record, 44 bytes, little-endian. Text fields are 8-bit,
// zero-padded and not always terminated.
struct _tag_UnitInfo {
    char UnitID[8];  // first character names the model
    char SensorName[16];
    char SerialNumber[8];
    std::uint8_t Reserved[8];  // carried through unread
    std::uint16_t WaveUpper;
    std::uint16_t WaveLower;
};

// Measurement parameters, 8 bytes.
struct _tag_UnitParam {
    std::uint32_t IntegrationTime;  // microseconds
    std::uint8_t Gain;              // 0 low, 1 high, 255 none
    std::uint8_t TriggerEdge;       // 0, 1 or 255
    std::uint8_t TriggerMode;       // 0, 1 or 255
    std::uint8_t Reserved;          // carried through unread
};
#pragma pack(pop)
static_assert(sizeof(_tag_UnitInfo) == 44);
static_assert(sizeof(_tag_UnitParam) == 8);

// Wavelength calibration block: A, B1 .. B5.
struct RcCalibration {
    double value[6];
};
static_assert(sizeof(RcCalibration) == 48);

// Result codes the station names (the rest are listed by getError).
inline constexpr std::uint16_t kRcSuccess = 0;
inline constexpr std::uint16_t kRcInvalidHandleCode = 1;  // the call was given no open handle
inline constexpr std::uint16_t kRcBulkNotUpdate = 22;     // no new frame yet: worth asking again

// The one value the unit requires before it stores unit information or
// calibration coefficients in its memory; anything else leaves the memory as it is.
inline constexpr std::uint8_t kRcWriteEnable = 0x5A;

// The twelve calls of the spectrometer library. Implemented by the Windows
// loader of the real library, by the simulated spectrometer, and by a
// scriptable fake for tests.
class RcLibrary {
public:
    virtual ~RcLibrary() = default;
    virtual RcHandle RC_OpenDevice() = 0;
    virtual RcHandle RC_OpenPipe(RcHandle device) = 0;
    virtual void RC_ClosePipe(RcHandle pipe) = 0;
    virtual void RC_CloseDevice(RcHandle device) = 0;
    virtual std::uint16_t RC_ReadUnitInformation(RcHandle device, _tag_UnitInfo* info) = 0;
    virtual std::uint16_t RC_WriteUnitInformation(RcHandle device, const _tag_UnitInfo* info,
                                                  std::uint8_t writeEnable) = 0;
    virtual std::uint16_t RC_ReadCalibrationValue(RcHandle device, RcCalibration* calib) = 0;
    virtual std::uint16_t RC_WriteCalibrationValue(RcHandle device, const RcCalibration* calib,
                                                   std::uint8_t writeEnable) = 0;
    virtual std::uint16_t RC_GetParameter(RcHandle device, _tag_UnitParam* param) = 0;
    virtual std::uint16_t RC_SetParameter(RcHandle device, const _tag_UnitParam* param) = 0;
    virtual std::uint16_t RC_GetTemperature(RcHandle device, double* celsius) = 0;
    // Fills CH_MAX 16-bit counts into the caller's buffer; no length passes.
    virtual std::uint16_t RC_GetSensorData(RcHandle device, RcHandle pipe, std::uint16_t* buffer,
                                           std::uint16_t* word, std::uint8_t* byte) = 0;

    // Why the library itself could not be reached (missing file or entry
    // point), for the log after a failed open; empty when it was reached.
    virtual std::string lastLoadError() const { return {}; }
};

}  // namespace Lumedra
