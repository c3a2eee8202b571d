#pragma once
// The seams through which the station reaches the world: the spectrometer
// library, the clock, the operator's answers, sounds and the serial line.
// The station builds real ones; tests hand in scripted ones.

#include <functional>
#include <string>

#include "base/StationClock.h"
#include "core/OperatorDialogs.h"
#include "device/RcLibrary.h"
#include "io/SerialLink.h"
#include "io/SoundOutput.h"

namespace Lumedra {

struct StationServices {
    RcLibrary* rc = nullptr;
    StationClock* clock = nullptr;
    OperatorDialogs* dialogs = nullptr;
    SoundOutput* sound = nullptr;
    SerialLink* serial = nullptr;
    // Folder of the settings and language files; empty: beside the program.
    std::string programFolder;
    // Asks the application to end before the window is shown (a settings
    // file the station cannot start with); null: nobody to ask.
    std::function<void()> endApplication;
};

}  // namespace Lumedra
