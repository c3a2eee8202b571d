#include "io/StationPeripherals.h"

#include "io/QtSerialLink.h"
#include "io/QtSoundOutput.h"

namespace Lumedra {

std::unique_ptr<SoundOutput> makeStationSound() { return std::make_unique<QtSoundOutput>(); }
std::unique_ptr<SerialLink> makeStationSerialLink() { return std::make_unique<QtSerialLink>(); }

}  // namespace Lumedra
