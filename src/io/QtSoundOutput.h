#pragma once
#include <QTemporaryDir>
#include <QThread>

#include "io/SoundOutput.h"
#include "io/ThreadHandOff.h"

class QSoundEffect;

namespace Lumedra {

// Sounds on a thread of their own, so that playback goes on while a
// measurement holds the user-interface thread. Each file is loaded afresh;
// the two system sounds are short tones written at start.
class QtSoundOutput final : public SoundOutput {
public:
    QtSoundOutput();
    ~QtSoundOutput() override;

    void playFile(const std::string& path, SystemSound fallback) override;
    void playSystem(SystemSound sound) override;

private:
    // On the sound thread.
    void startFile(const QString& path, SystemSound fallback);
    void startTone(SystemSound sound);
    QSoundEffect* tone(SystemSound sound);

    QTemporaryDir tonesFolder_;
    QString asteriskPath_, exclamationPath_;
    QThread thread_;
    QObject* context_ = nullptr;  // lives in thread_
    ThreadHandOff handOff_;
    QSoundEffect* asterisk_ = nullptr;  // sound thread only
    QSoundEffect* exclamation_ = nullptr;
};

}  // namespace Lumedra
