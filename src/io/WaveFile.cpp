/*
 * Checks whether a WAVE stream can be played and builds tone files in memory. The check walks the
 * chunk headers from the front, judges the format chunk and stops at the data chunk without
 * reading any samples. The builder renders the samples first, because the header written before
 * them carries their size. Both sides handle numbers byte by byte in little-endian order, so the
 * result does not depend on the machine.
 */
#include "io/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <system_error>

namespace Lumedra {

namespace {

constexpr int kMaxChunks = 64;  // a file with more chunks before its data is not a sound of ours

// The top byte is widened to unsigned before the shift; as a plain int, a value of 0x80 or more
// would be shifted into the sign bit.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool read(std::istream& in, unsigned char* into, std::size_t n) {
    in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

// The caller passes a zero-filled 40-byte buffer and the chunk's stated size, which decides how
// far the fields may be believed: 16 bytes for the basic form, 40 for the extensible one.
bool playableFormat(const unsigned char* fmt, std::uint32_t size) {
    if (size < 16) return false;
    std::uint16_t tag = le16(fmt);
    const std::uint16_t channels = le16(fmt + 2);
    const std::uint32_t rate = le32(fmt + 4);
    const std::uint16_t bits = le16(fmt + 14);
    constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
    if (tag == kExtensible) {
        if (size < 40) return false;
        tag = le16(fmt + 24);  // the sub-format's leading code
    }
    if (channels < 1 || channels > 8 || rate < 1 || rate > 384000) return false;
    if (tag == kPcm) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (tag == kFloat) return bits == 32;
    return false;
}

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool isPlayableWave(std::istream& in) {
    unsigned char head[12];
    if (!read(in, head, 12)) return false;
    if (std::string_view(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(head + 8), 4) != "WAVE")
        return false;
    bool formatOk = false;
    for (int i = 0; i < kMaxChunks; ++i) {
        unsigned char chunk[8];
        if (!read(in, chunk, 8)) return false;
        const std::string_view id(reinterpret_cast<char*>(chunk), 4);
        const std::uint32_t size = le32(chunk + 4);
        // A data chunk that comes before any format chunk gives false, since formatOk is still
        // unset.
        if (id == "data") return formatOk;
        if (id == "fmt ") {
            unsigned char fmt[40] = {};
            const std::uint32_t take = std::min<std::uint32_t>(size, sizeof fmt);
            if (!read(in, fmt, take)) return false;
            formatOk = playableFormat(fmt, size);
            if (!formatOk) return false;
            // Chunks are padded to an even length. For a size of 45, 40 bytes are read and 5 + 1
            // are skipped.
            in.seekg(static_cast<std::streamoff>(size - take + (size & 1)), std::ios::cur);
        } else {
            // The size is widened before the pad byte is added, so the largest 32-bit size does
            // not wrap to zero.
            in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
        // Seeking past the end of a file can succeed; the next header read then fails and gives
        // false.
        if (!in) return false;
    }
    return false;
}

bool isPlayableWaveFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    return in && isPlayableWave(in);
}

std::string makeToneWave(std::initializer_list<ToneNote> notes, int sampleRate) {
    std::string samples;
    // At 22050 Hz this is 110 samples. The rate must be at least 200, since the envelope divides
    // by this value.
    const int fade = sampleRate / 200;  // 5 ms
    for (const ToneNote& note : notes) {
        const int count = sampleRate * note.durationMs / 1000;
        for (int n = 0; n < count; ++n) {
            // The smallest of the three ramps wins: sample 0 and the last sample are silent, and
            // sample 55 of a 90 ms note at 22050 Hz has half the level.
            double envelope =
                std::min({1.0, static_cast<double>(n) / fade, static_cast<double>(count - 1 - n) / fade});
            double v = 0.5 * envelope * std::sin(2.0 * std::numbers::pi * note.frequencyHz * n / sampleRate);
            // Half amplitude keeps the rounded value within 16384 either way, so it fits 16 bits;
            // the unsigned cast keeps the bit pattern of negative samples.
            put16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0))));
        }
    }
    std::string wave;
    wave.reserve(44 + samples.size());
    wave += "RIFF";
    // The 44 header bytes less the 8 of the RIFF tag and this field. One 90 ms note at 22050 Hz
    // has 1984 samples, or 3968 bytes, which gives 4004.
    put32(wave, static_cast<std::uint32_t>(36 + samples.size()));
    wave += "WAVEfmt ";
    put32(wave, 16);
    put16(wave, 1);  // PCM
    put16(wave, 1);  // mono
    put32(wave, static_cast<std::uint32_t>(sampleRate));
    put32(wave, static_cast<std::uint32_t>(sampleRate * 2));  // bytes per second
    put16(wave, 2);                                           // bytes per frame
    put16(wave, 16);                                          // bits per sample
    wave += "data";
    put32(wave, static_cast<std::uint32_t>(samples.size()));
    wave += samples;
    return wave;
}

}  // namespace Lumedra
