/*
 * Builds small RIFF files in memory, byte by byte, and checks which of them the wave check
 * accepts. The helpers nest: little-endian numbers form a format body, bodies become chunks, and
 * chunks are wrapped into a whole file. The table changes one thing at a time from a good file,
 * and the last tests go through real files and the generated tones.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "io/WaveFile.h"
#include "support/TempDir.h"

using namespace Lumedra;
using Lumedra::test::TempDir;

namespace {

// Lowest byte first, as RIFF wants it: le(22050, 2) gives 0x22 0x56.
std::string le(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A body of odd length gets a zero byte after it that the size doesn't count: "INFOabc" is written
// with size 7 and takes 8 bytes. A reader that ignores this looks for the next chunk one byte
// early.
std::string chunk(const std::string& id, const std::string& body) {
    return id + le(static_cast<std::uint32_t>(body.size()), 4) + body +
           (body.size() % 2 ? std::string(1, '\0') : "");
}

// The 16 bytes of a plain format. Byte rate and block size are derived: 22050 Hz, mono, 16 bits
// give 44100 and 2.
std::string fmtBody(int tag, int channels, int rate, int bits) {
    return le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * bits / 8, 4) +
           le(channels * bits / 8, 2) + le(bits, 2);
}

// The size counts the four letters of the kind and the chunks, not the eight bytes before them.
std::string riff(const std::string& chunks, const std::string& kind = "WAVE") {
    return "RIFF" + le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + kind + chunks;
}

bool playable(const std::string& bytes) {
    std::istringstream in(bytes);
    return isPlayableWave(in);
}

const std::string pcm16 = chunk("fmt ", fmtBody(1, 1, 22050, 16));
// The length is given because the bytes are zeros, which a plain C string would end at.
const std::string data = chunk("data", std::string(8, '\0'));

struct WaveCase {
    const char* name;
    std::string bytes;
    bool playable;
};

class WaveHeaders : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveHeaders, OnlyPlayableWavesPass) { EXPECT_EQ(playable(GetParam().bytes), GetParam().playable); }

// The extensible format adds 24 bytes to the 16: the size 22, then 2 + 4 + 2 + 14 bytes, where the
// 1 names PCM as the real format. The cut at 20 bytes leaves the 12-byte file header and the
// format chunk's id and size, but none of its body.
INSTANTIATE_TEST_SUITE_P(
    Table, WaveHeaders,
    ::testing::Values(WaveCase{"Pcm16", riff(pcm16 + data), true},
                      WaveCase{"Pcm8Stereo", riff(chunk("fmt ", fmtBody(1, 2, 8000, 8)) + data), true},
                      WaveCase{"Float32", riff(chunk("fmt ", fmtBody(3, 1, 44100, 32)) + data), true},
                      WaveCase{"ListChunkBeforeData", riff(pcm16 + chunk("LIST", "INFOabc") + data), true},
                      WaveCase{"Extensible",
                               riff(chunk("fmt ", fmtBody(0xFFFE, 2, 48000, 16) + le(22, 2) + le(16, 2) +
                                                      le(3, 4) + le(1, 2) + std::string(14, '\0')) +
                                    data),
                               true},
                      WaveCase{"Empty", "", false},
                      WaveCase{"TextFile", "just some text, not a sound at all", false},
                      WaveCase{"NotWave", riff(pcm16 + data, "AVI "), false},
                      WaveCase{"Compressed", riff(chunk("fmt ", fmtBody(0x55, 1, 22050, 0)) + data), false},
                      WaveCase{"OddBits", riff(chunk("fmt ", fmtBody(1, 1, 22050, 12)) + data), false},
                      WaveCase{"NoChannels", riff(chunk("fmt ", fmtBody(1, 0, 22050, 16)) + data), false},
                      WaveCase{"ShortFormat", riff(chunk("fmt ", std::string(8, '\1')) + data), false},
                      WaveCase{"DataBeforeFormat", riff(data + pcm16), false},
                      WaveCase{"NoData", riff(pcm16), false},
                      WaveCase{"CutInHeader", riff(pcm16 + data).substr(0, 20), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaveFile, MissingFilesFoldersAndOtherFilesAreNotPlayable) {
    TempDir dir;
    EXPECT_FALSE(isPlayableWaveFile(dir.file("missing.wav")));
    // A folder is tried too, since on some platforms opening one as a stream succeeds and only
    // reading fails.
    EXPECT_FALSE(isPlayableWaveFile(dir.path()));
    EXPECT_FALSE(isPlayableWaveFile(dir.write("text.wav", "RIFF")));
    EXPECT_TRUE(isPlayableWaveFile(dir.write("ok.wav", riff(pcm16 + data))));
}

TEST(WaveFile, BuiltInTonesAreWavesOfTheirLength) {
    const std::string tone = makeToneWave({{880.0, 100}, {660.0, 100}}, 8000);
    EXPECT_TRUE(playable(tone));
    // A 44-byte header, then two tones of 100 ms at 8000 Hz: 800 samples each, two bytes a sample.
    EXPECT_EQ(tone.size(), 44u + 2u * 1600u);
    // Fades in from silence.
    EXPECT_EQ(tone[44], 0);
    // Bytes 44 and 45 are the two halves of the first 16-bit sample.
    EXPECT_EQ(tone[45], 0);
}

}  // namespace
