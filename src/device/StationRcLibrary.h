#pragma once
#include <memory>
#include <string>

#include "device/RcLibrary.h"

namespace Lumedra {

// The spectrometer library a station uses: on Windows the real library
// loaded from the program's folder, elsewhere the simulated spectrometer
// (512 channels, facing a sample). To turn the simulator to the white
// standard or the shutter, cast the station's library:
//   if (auto* sim = dynamic_cast<SimulatedSpectrometer*>(services.rc))
//       sim->face(SimulatedSpectrometer::Target::White);
std::unique_ptr<RcLibrary> makeStationRcLibrary(const std::string& programFolder);

}  // namespace Lumedra
