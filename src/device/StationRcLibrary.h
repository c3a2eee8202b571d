#pragma once
#include <memory>
#include <string>

#include "device/RcLibrary.h"

namespace Lumedra {

// The spectrometer library a station uses: on Windows the real library
// loaded from the program's folder, elsewhere the simulated spectrometer.
std::unique_ptr<RcLibrary> makeStationRcLibrary(const std::string& programFolder);

}  // namespace Lumedra
