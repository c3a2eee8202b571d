#pragma once
#include <string>

namespace Lumedra {

enum class SystemSound { Asterisk, Exclamation };

// Sounds played without waiting. The station plays WAVE files and two short
// built-in tones; tests record what was asked for.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void playFile(const std::string& path) = 0;
    virtual void playSystem(SystemSound sound) = 0;
};

}  // namespace Lumedra
