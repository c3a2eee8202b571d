#ifdef _WIN32
#include "io/WindowsSoundOutput.h"

#include "base/WindowsText.h"
#include "io/WaveFile.h"
// After windows.h.
#include <mmsystem.h>

namespace Lumedra {

namespace {

bool playSound(const void* sound, unsigned long flags) {
    return PlaySoundW(static_cast<const wchar_t*>(sound), nullptr, flags) != FALSE;
}

// Never the system's default sound in place of ours.
constexpr unsigned long kFile = SND_FILENAME | SND_ASYNC | SND_NODEFAULT;
constexpr unsigned long kMemory = SND_MEMORY | SND_ASYNC | SND_NODEFAULT;

}  // namespace

WindowsSoundOutput::WindowsSoundOutput() : WindowsSoundOutput(playSound) {}

// A bright rising chime for the asterisk, a lower double note for the
// exclamation: the same tones as on the other platforms.
WindowsSoundOutput::WindowsSoundOutput(Player player)
    : play_(std::move(player)),
      asterisk_(makeToneWave({{1319.0, 90}, {1760.0, 140}})),
      exclamation_(makeToneWave({{880.0, 120}, {660.0, 200}})) {}

WindowsSoundOutput::~WindowsSoundOutput() {
    std::lock_guard lock(mutex_);
    play_(nullptr, 0);
}

void WindowsSoundOutput::playFile(const std::string& path, SystemSound fallback) {
    const std::wstring wide = widenUtf8(path);
    {
        std::lock_guard lock(mutex_);
        if (play_(wide.c_str(), kFile)) return;
    }
    playSystem(fallback);
}

void WindowsSoundOutput::playSystem(SystemSound sound) {
    const std::string& tone = sound == SystemSound::Asterisk ? asterisk_ : exclamation_;
    std::lock_guard lock(mutex_);
    play_(tone.data(), kMemory);
}

}  // namespace Lumedra

#endif
