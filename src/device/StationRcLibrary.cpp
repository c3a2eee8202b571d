#include "device/StationRcLibrary.h"

namespace Lumedra {

namespace {
// Placeholder until the simulator lands: no device attached.
class NoDevice final : public RcLibrary {
public:
    RcHandle RC_OpenDevice() override { return kRcInvalidHandle; }
    RcHandle RC_OpenPipe(RcHandle) override { return kRcInvalidHandle; }
    void RC_ClosePipe(RcHandle) override {}
    void RC_CloseDevice(RcHandle) override {}
    std::uint16_t RC_ReadUnitInformation(RcHandle, _tag_UnitInfo*) override { return 1; }
    std::uint16_t RC_WriteUnitInformation(RcHandle, const _tag_UnitInfo*, std::uint8_t) override { return 1; }
    std::uint16_t RC_ReadCalibrationValue(RcHandle, RcCalibration*) override { return 1; }
    std::uint16_t RC_WriteCalibrationValue(RcHandle, const RcCalibration*, std::uint8_t) override { return 1; }
    std::uint16_t RC_GetParameter(RcHandle, _tag_UnitParam*) override { return 1; }
    std::uint16_t RC_SetParameter(RcHandle, const _tag_UnitParam*) override { return 1; }
    std::uint16_t RC_GetTemperature(RcHandle, double*) override { return 1; }
    std::uint16_t RC_GetSensorData(RcHandle, RcHandle, std::uint16_t*, std::uint16_t*, std::uint8_t*) override {
        return 1;
    }
};
}  // namespace

std::unique_ptr<RcLibrary> makeStationRcLibrary(const std::string&) { return std::make_unique<NoDevice>(); }

}  // namespace Lumedra
