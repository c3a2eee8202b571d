// The OK and error sounds: the operator's WAVE files, and the system's tones
// in their place when a file cannot be played.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>

#include "io/QtSoundOutput.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// Builds a very small valid WAVE file in memory: a 44-byte header and four zero bytes, which are
// two silent 16-bit samples.
std::string aWave() {
    std::string w = "RIFF";
    // Appends the low n bytes of v, lowest first, as RIFF requires whatever the machine's byte
    // order: le(8000, 4) gives 40 1F 00 00.
    auto le = [&w](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The size counts what follows this field: 36 remaining header bytes and 4 of data, so 40 in a
    // file of 48.
    le(36 + 4, 4);
    w += "WAVEfmt ";
    // A format block of 16 bytes: PCM, one channel, 8000 samples a second, 8000 * 2 = 16000 bytes
    // a second, 2 bytes per sample frame, 16 bits. These values must agree with each other if the
    // rate or width is changed.
    le(16, 4), le(1, 2), le(1, 2), le(8000, 4), le(16000, 4), le(2, 2), le(16, 2);
    w += "data";
    le(4, 4);
    w += std::string(4, '\0');
    return w;
}

enum class PathKind { Wave, Missing, Folder, NotWave, Empty };

struct SoundCase {
    const char* name;
    PathKind kind;
    bool playsFile;
};

class SoundPaths : public ::testing::TestWithParam<SoundCase> {
protected:
    // Creates what the kind needs in the station's temporary folder and returns its path. gone.wav
    // is named but not written, and Empty leaves the switch to return an empty string.
    QString path(PathKind kind) {
        switch (kind) {
            case PathKind::Wave:
                return QString::fromStdString(st.dir.write("ok.wav", aWave()));
            case PathKind::Missing:
                return QString::fromStdString(st.dir.file("gone.wav"));
            case PathKind::Folder:
                return QString::fromStdString(st.dir.path().string());
            case PathKind::NotWave:
                return QString::fromStdString(st.dir.write("text.wav", "not a sound"));
            case PathKind::Empty:
                break;
        }
        return {};
    }
    TestStation st;
};

TEST_P(SoundPaths, FileOrSystemSound) {
    const SoundCase& c = GetParam();
    const QString p = path(c.kind);
    Form1Probe::ui(*st.form).txtWaveError->setText(p);
    // Setting the text does not make the path count; the leave handler does, so it has to run
    // before the monitor buttons are clicked.
    st.form->txtWaveError_Leave();
    Form1Probe::ui(*st.form).txtWaveOK->setText(p);
    st.form->txtWaveOK_Leave();
    st.form->btnMonitorWaveError_Click();
    st.form->btnMonitorWaveOK_Click();
    const std::string file = "file:" + p.toStdString();
    // The order follows the clicks, error before OK. Both fields hold the same path, so a playable
    // file appears twice, while a bad one gives the two different system tones.
    EXPECT_EQ(st.sound.played, c.playsFile ? (std::vector<std::string>{file, file})
                                           : (std::vector<std::string>{"exclamation", "asterisk"}));
}

INSTANTIATE_TEST_SUITE_P(Table, SoundPaths,
                         ::testing::Values(SoundCase{"Wave", PathKind::Wave, true},
                                           SoundCase{"MissingFile", PathKind::Missing, false},
                                           SoundCase{"Folder", PathKind::Folder, false},
                                           SoundCase{"NotAWave", PathKind::NotWave, false},
                                           SoundCase{"NoPath", PathKind::Empty, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundFields, BrowseSetsPathAndFieldCancelKeepsThem) {
    TestStation st;
    // The dialog's answers, used in turn: a chosen file for the error sound, then nullopt, a
    // cancelled dialog, for the OK sound.
    st.dialogs.files = {std::string("/sounds/error.wav"), std::nullopt};
    st.form->btnWaveError_Click();
    EXPECT_EQ(Form1Probe::state(*st.form).PstrWaveError, QStringLiteral("/sounds/error.wav"));
    EXPECT_EQ(Form1Probe::ui(*st.form).txtWaveError->text(), QStringLiteral("/sounds/error.wav"));
    st.form->btnWaveOK_Click();
    EXPECT_TRUE(Form1Probe::state(*st.form).PstrWaveOK.isEmpty());
    // Two entries, since the cancelled dialog was opened with the same filter.
    EXPECT_EQ(st.dialogs.filters, (std::vector<std::string>(2, "WAVE files(*.wav)|*.wav")));
}

TEST(SoundFields, TypedPathCountsOnEnterOrLeaveOnly) {
    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    ui.txtWaveError->setText("/a.wa");
    // The text has five characters, so the cursor stands at its end and the typed v gives
    // "/a.wav".
    ui.txtWaveError->setCursorPosition(5);
    int returnsSeenByField = 0;
    QObject::connect(ui.txtWaveError, &QLineEdit::returnPressed, [&] { ++returnsSeenByField; });
    ui.btnSoftSetting->click();
    ui.btnTabCondition->click();  // the fields' page takes keys while it is selected
    pressKey(ui.txtWaveError, Qt::Key_V, QStringLiteral("v"));
    EXPECT_EQ(ui.txtWaveError->text(), QStringLiteral("/a.wav"));
    EXPECT_TRUE(state.PstrWaveError.isEmpty());
    pressKey(ui.txtWaveError, Qt::Key_Return);
    // The path is stored although the field did not signal returnPressed: Enter is handled before
    // the field acts on it.
    EXPECT_EQ(returnsSeenByField, 0);
    EXPECT_EQ(state.PstrWaveError, QStringLiteral("/a.wav"));
    ui.txtWaveOK->setText("/b.wav");
    // Key_Enter is the keypad's key and Key_Return the main one; both must take the path over.
    pressKey(ui.txtWaveOK, Qt::Key_Enter);
    EXPECT_EQ(state.PstrWaveOK, QStringLiteral("/b.wav"));
    ui.txtWaveOK->setText("/c.wav");
    focusOut(ui.txtWaveOK);
    EXPECT_EQ(state.PstrWaveOK, QStringLiteral("/c.wav"));
}

// A machine without an audio device: every kind of request is taken and
// nothing complains or hangs, also when the output goes away at once.
TEST(StationSound, PlaysOrStaysSilentWithoutTrouble) {
    TempDir dir;
    const std::string wave = dir.write("ok.wav", aWave());
    {
        // Nothing is asserted: the test passes if no call crashes or blocks. The inner scope
        // destroys the output right after its requests, while sounds may still be under way.
        QtSoundOutput out;
        out.playFile(wave, SystemSound::Asterisk);
        out.playFile(dir.file("gone.wav"), SystemSound::Exclamation);
        out.playSystem(SystemSound::Asterisk);
        out.playSystem(SystemSound::Exclamation);
        QCoreApplication::processEvents();
    }
    // A second output after the first is gone, destroyed this time without events being processed
    // in between.
    QtSoundOutput again;
    again.playSystem(SystemSound::Exclamation);
}

}  // namespace
