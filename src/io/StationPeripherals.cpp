/*
 * Chooses the sound and serial classes at compile time, Windows ones under _WIN32 and Qt ones
 * elsewhere, so callers need only the interfaces. Each call creates a new object owned by the
 * caller.
 */
#include "io/StationPeripherals.h"

#ifdef _WIN32
#include "io/WindowsSerialLink.h"
#include "io/WindowsSoundOutput.h"
#else
#include "io/QtSerialLink.h"
#include "io/QtSoundOutput.h"
#endif

namespace Lumedra {

#ifdef _WIN32
std::unique_ptr<SoundOutput> makeStationSound() { return std::make_unique<WindowsSoundOutput>(); }
std::unique_ptr<SerialLink> makeStationSerialLink() { return std::make_unique<WindowsSerialLink>(); }
#else
std::unique_ptr<SoundOutput> makeStationSound() { return std::make_unique<QtSoundOutput>(); }
std::unique_ptr<SerialLink> makeStationSerialLink() { return std::make_unique<QtSerialLink>(); }
#endif

}  // namespace Lumedra
