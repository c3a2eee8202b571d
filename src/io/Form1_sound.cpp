// The OK and error sounds: WAVE files chosen by the operator, with the
// system's tones standing in for a file that cannot be played.

#include "core/Form1.h"
#include "io/WaveFile.h"

namespace Lumedra {

namespace {
constexpr const char* kWaveFilter = "WAVE files(*.wav)|*.wav";

// The file is checked at each play, not when its path is stored, so the path members may hold any
// text. The fallback also goes to playFile, for a failure after the check.
void play(SoundOutput& out, const QString& path, SystemSound fallback) {
    // Built from UTF-16 because a narrow string would be read in the local code page on Windows,
    // losing Japanese names.
    if (isPlayableWaveFile(std::filesystem::path(path.toStdU16String())))
        out.playFile(path.toStdString(), fallback);
    else
        out.playSystem(fallback);
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
}  // namespace

void Form1::subBeepOK() { play(*services.sound, PstrWaveOK, SystemSound::Asterisk); }

void Form1::subBeepError() { play(*services.sound, PstrWaveError, SystemSound::Exclamation); }

void Form1::btnWaveError_Click() {
    // A cancelled dialog gives no value and leaves path and field as they were.
    if (auto chosen = services.dialogs->chooseOpenFile(kWaveFilter)) {
        PstrWaveError = QString::fromStdString(*chosen);
        ui.txtWaveError->setText(PstrWaveError);
    }
}

void Form1::btnWaveOK_Click() {
    if (auto chosen = services.dialogs->chooseOpenFile(kWaveFilter)) {
        PstrWaveOK = QString::fromStdString(*chosen);
        ui.txtWaveOK->setText(PstrWaveOK);
    }
}

// Takes the same route as a real error, so the operator also hears the fallback tone.
void Form1::btnMonitorWaveError_Click() { subBeepError(); }

void Form1::btnMonitorWaveOK_Click() { subBeepOK(); }

void Form1::txtWaveError_Leave() { PstrWaveError = ui.txtWaveError->text(); }

void Form1::txtWaveOK_Leave() { PstrWaveOK = ui.txtWaveOK->text(); }

bool Form1::txtWaveError_KeyDown(int key) {
    if (!isEnter(key)) return false;
    // Stored before the focus moves, so pressing the monitor button next plays the path just
    // typed.
    PstrWaveError = ui.txtWaveError->text();
    ui.btnMonitorWaveError->setFocus();
    return true;
}

bool Form1::txtWaveOK_KeyDown(int key) {
    if (!isEnter(key)) return false;
    PstrWaveOK = ui.txtWaveOK->text();
    ui.btnMonitorWaveOK->setFocus();
    return true;
}

}  // namespace Lumedra
