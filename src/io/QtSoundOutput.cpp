/*
 * Plays sound files and two generated tones through QSoundEffect objects that live on a dedicated
 * thread. The constructor writes the tones to a temporary folder before that thread starts; the
 * public calls only post work to context_, whose event loop then runs startFile or startTone. A
 * file that fails to load ends in startTone on the same thread. The destructor posts its own call
 * last and waits for it, so plays queued earlier are started first.
 */
#include "io/QtSoundOutput.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "io/WaveFile.h"

namespace Lumedra {

namespace {

// A bright rising chime for the asterisk, a lower double note for the exclamation.
QString writeTone(const QString& path, std::initializer_list<ToneNote> notes) {
    const std::string wave = makeToneWave(notes);
    QFile f(path);
    // The empty path makes tone() create no effect, so that sound stays silent.
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(wave.data(), static_cast<qint64>(wave.size()));
    return path;
}

bool haveAudioOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

}  // namespace

QtSoundOutput::QtSoundOutput() {
    if (tonesFolder_.isValid()) {
        asteriskPath_ =
            writeTone(tonesFolder_.filePath(QStringLiteral("asterisk.wav")), {{1319.0, 90}, {1760.0, 140}});
        exclamationPath_ =
            writeTone(tonesFolder_.filePath(QStringLiteral("exclamation.wav")), {{880.0, 120}, {660.0, 200}});
    }
    thread_.setObjectName(QStringLiteral("sound"));
    // Created without a parent, because Qt refuses to move an object that has one to another
    // thread.
    context_ = new QObject;
    context_->moveToThread(&thread_);
    thread_.start();
}

QtSoundOutput::~QtSoundOutput() {
    handOff_.send();
    // The effects are children of context_ and go with it, on the thread they live in. A deletion
    // still pending when the loop quits is carried out before wait() returns.
    QMetaObject::invokeMethod(
        context_,
        [this] {
            handOff_.receive();
            context_->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void QtSoundOutput::playFile(const std::string& path, SystemSound fallback) {
    // The path is captured as a converted copy, since the caller's string may be gone when the
    // queued call runs.
    auto start = [this, p = QString::fromStdString(path), fallback] {
        handOff_.receive();
        startFile(p, fallback);
    };
    handOff_.send();
    QMetaObject::invokeMethod(context_, std::move(start), Qt::QueuedConnection);
}

void QtSoundOutput::playSystem(SystemSound sound) {
    handOff_.send();
    QMetaObject::invokeMethod(
        context_,
        [this, sound] {
            handOff_.receive();
            startTone(sound);
        },
        Qt::QueuedConnection);
}

void QtSoundOutput::startFile(const QString& path, SystemSound fallback) {
    if (!haveAudioOutput()) return;
    auto* effect = new QSoundEffect(context_);
    QObject::connect(effect, &QSoundEffect::statusChanged, context_, [this, effect, fallback] {
        if (effect->status() == QSoundEffect::Ready) {
            effect->play();
        } else if (effect->status() == QSoundEffect::Error) {
            effect->deleteLater();
            startTone(fallback);
        }
    });
    // This signal comes at the start of playback too; only the change to not playing releases the
    // effect.
    QObject::connect(effect, &QSoundEffect::playingChanged, context_, [effect] {
        if (!effect->isPlaying()) effect->deleteLater();
    });
    // Set after both connections, so that no status change of the load is missed.
    effect->setSource(QUrl::fromLocalFile(path));
}

void QtSoundOutput::startTone(SystemSound sound) {
    if (!haveAudioOutput()) return;
    QSoundEffect* effect = tone(sound);
    if (effect && effect->status() != QSoundEffect::Error) effect->play();
}

QSoundEffect* QtSoundOutput::tone(SystemSound sound) {
    // Made on first use, once there is a device to play them on.
    QSoundEffect*& effect = sound == SystemSound::Asterisk ? asterisk_ : exclamation_;
    const QString& path = sound == SystemSound::Asterisk ? asteriskPath_ : exclamationPath_;
    if (!effect && !path.isEmpty()) {
        effect = new QSoundEffect(context_);
        effect->setSource(QUrl::fromLocalFile(path));
    }
    return effect;
}

}  // namespace Lumedra
