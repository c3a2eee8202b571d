#pragma once
// Whether a window manager frames the station's ordinary windows. A station
// running as a kiosk has none, and a window it does not frame shows neither
// border nor caption unless it draws them itself.

namespace Lumedra {

bool windowManagerRunning();

}  // namespace Lumedra
