#pragma once
// WAVE files for the station's sounds: whether a file can be played, and the
// short built-in tones that stand in when it cannot.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

namespace Lumedra {

// True for a RIFF/WAVE stream with a format chunk of uncompressed PCM or
// floating samples that the player handles, followed by a data chunk.
bool isPlayableWave(std::istream& in);
// The same for a file; false for a missing file, a folder or an unreadable one.
bool isPlayableWaveFile(const std::filesystem::path& path);

// One note of a built-in tone.
struct ToneNote {
    double frequencyHz;
    int durationMs;
};

// A mono 16-bit PCM WAVE of the notes played one after another, each with a
// short fade in and out so that it starts and ends without a click.
std::string makeToneWave(std::initializer_list<ToneNote> notes, int sampleRate = 22050);

}  // namespace Lumedra
