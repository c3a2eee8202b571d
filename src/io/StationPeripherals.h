#pragma once
#include <memory>

#include "io/SerialLink.h"
#include "io/SoundOutput.h"

namespace Lumedra {

// The sound output and serial link of a running station.
std::unique_ptr<SoundOutput> makeStationSound();
std::unique_ptr<SerialLink> makeStationSerialLink();

}  // namespace Lumedra
