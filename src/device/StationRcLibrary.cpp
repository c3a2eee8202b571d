/*
 * The choice falls at compile time: Windows builds wrap the device library, other builds ignore
 * the folder and simulate a unit.
 */
#include "device/StationRcLibrary.h"

#include "device/SimulatedSpectrometer.h"
#include "device/WindowsRcLibrary.h"

namespace Lumedra {

std::unique_ptr<RcLibrary> makeStationRcLibrary(const std::string& programFolder) {
#ifdef _WIN32
    return std::make_unique<WindowsRcLibrary>(programFolder);
#else
    (void)programFolder;
    return std::make_unique<SimulatedSpectrometer>();
#endif
}

}  // namespace Lumedra
