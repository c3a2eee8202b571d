// The station's sounds on Windows: what reaches PlaySoundW, and the
// built-in tones standing in for a file the system will not play.
#include <gtest/gtest.h>

#include <sstream>

#include "io/WaveFile.h"
#include "io/WindowsSoundOutput.h"
#include "support/TempDir.h"
#include "windows/WindowsTestSupport.h"
// After windows.h.
#include <mmsystem.h>

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

struct Call {
    std::wstring file;  // the path, for a file
    std::string image;  // the whole WAVE, for a tone in memory
    unsigned long flags;
};

// Records each call; refuses files while `refuseFiles` holds.
struct RecordingPlayer {
    std::vector<Call> calls;
    bool refuseFiles = false;
    WindowsSoundOutput::Player player() {
        return [this](const void* sound, unsigned long flags) {
            Call c{{}, {}, flags};
            if (!sound) {
            } else if (flags & SND_MEMORY) {
                // The image's length is in its RIFF header.
                const auto* bytes = static_cast<const unsigned char*>(sound);
                const std::size_t size = 8 + (bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24);
                c.image.assign(static_cast<const char*>(sound), size);
            } else {
                c.file = static_cast<const wchar_t*>(sound);
            }
            calls.push_back(c);
            return !(refuseFiles && (flags & SND_FILENAME));
        };
    }
};

bool playable(const std::string& image) {
    std::istringstream in(image);
    return isPlayableWave(in);
}

TEST(WindowsSound, FilesPlayFromTheirPathWithoutWaitingAndNeverTheDefaultSound) {
    RecordingPlayer rec;
    {
        WindowsSoundOutput out(rec.player());
        out.playFile("C:\\音声\\ソ表\\ok.wav", SystemSound::Asterisk);
    }
    ASSERT_EQ(rec.calls.size(), 2u);  // the file, then the stop when the output goes
    EXPECT_EQ(rec.calls[0].file, L"C:\\音声\\ソ表\\ok.wav");
    EXPECT_EQ(rec.calls[0].flags, static_cast<unsigned long>(SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
    EXPECT_EQ(rec.calls[1].flags, 0u);
}

TEST(WindowsSound, SystemSoundsAreTwoDifferentTonesHeldInMemory) {
    RecordingPlayer rec;
    WindowsSoundOutput out(rec.player());
    out.playSystem(SystemSound::Asterisk);
    out.playSystem(SystemSound::Exclamation);
    out.playSystem(SystemSound::Asterisk);
    ASSERT_EQ(rec.calls.size(), 3u);
    for (const Call& c : rec.calls) {
        EXPECT_EQ(c.flags, static_cast<unsigned long>(SND_MEMORY | SND_ASYNC | SND_NODEFAULT));
        EXPECT_TRUE(playable(c.image));
    }
    EXPECT_NE(rec.calls[0].image, rec.calls[1].image);
    EXPECT_EQ(rec.calls[0].image, rec.calls[2].image);
}

TEST(WindowsSound, FileTheSystemRefusesGivesWayToTheFallbackTone) {
    RecordingPlayer rec;
    rec.refuseFiles = true;
    WindowsSoundOutput out(rec.player());
    out.playFile("C:\\sounds\\broken.wav", SystemSound::Exclamation);
    out.playSystem(SystemSound::Exclamation);
    ASSERT_EQ(rec.calls.size(), 3u);
    EXPECT_EQ(rec.calls[1].flags & SND_MEMORY, static_cast<unsigned long>(SND_MEMORY));
    EXPECT_EQ(rec.calls[1].image, rec.calls[2].image);  // the exclamation tone
}

TEST(WindowsSound, TheSystemsPlayerTakesFilesAndTonesAndStopsWithTheOutput) {
    // Under Wine without a sound device the system plays nothing; each call
    // must still come back at once and nothing may outlive the output.
    TempDir dir;
    const std::filesystem::path file = dir.path() / L"音.wav";
    { std::ofstream(file, std::ios::binary) << makeToneWave({{440.0, 500}}); }
    for (int i = 0; i < 3; ++i) {
        WindowsSoundOutput out;
        out.playFile(utf8Of(file), SystemSound::Asterisk);
        out.playSystem(SystemSound::Exclamation);
        out.playFile(utf8Of(dir.path() / "missing.wav"), SystemSound::Asterisk);
    }
    SUCCEED();
}

}  // namespace
