#pragma once
#include <string>

namespace Lumedra {

enum class SystemSound { Asterisk, Exclamation };

// Sounds played without waiting, callable from any thread. The station plays
// WAVE files and two short built-in tones for the system sounds; tests record
// what was asked for. A machine without an audio device plays nothing.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Loads the WAVE file afresh and plays it; when the player cannot load or
    // start it after all, the fallback system sound plays instead.
    virtual void playFile(const std::string& path, SystemSound fallback) = 0;
    virtual void playSystem(SystemSound sound) = 0;
};

}  // namespace Lumedra
