#pragma once
// The station's sounds on Windows, through the system's PlaySoundW.
#ifdef _WIN32

#include <functional>
#include <mutex>
#include <string>

#include "io/SoundOutput.h"

namespace Lumedra {

// Plays without waiting: the system plays one sound at a time in the
// background, a new one ending the one before. WAVE files are played from
// their path; the two system sounds are short tones held in memory for the
// output's lifetime.
class WindowsSoundOutput final : public SoundOutput {
public:
    // The system's call: a file path or a whole WAVE image, and the
    // PlaySoundW flags; false when it cannot play it.
    using Player = std::function<bool(const void* sound, unsigned long flags)>;

    WindowsSoundOutput();  // plays through PlaySoundW
    explicit WindowsSoundOutput(Player player);
    ~WindowsSoundOutput() override;  // stops what plays: the tones' memory goes with it
    WindowsSoundOutput(const WindowsSoundOutput&) = delete;
    WindowsSoundOutput& operator=(const WindowsSoundOutput&) = delete;

    void playFile(const std::string& path, SystemSound fallback) override;
    void playSystem(SystemSound sound) override;

private:
    Player play_;
    const std::string asterisk_, exclamation_;  // whole WAVE images
    std::mutex mutex_;
};

}  // namespace Lumedra

#endif
