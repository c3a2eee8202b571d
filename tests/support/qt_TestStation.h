#pragma once
// A station under test: Form1 built on the virtual clock, scripted operator
// answers, recorded sounds and serial lines, and a program folder of its own.

#include <QByteArray>
#include <QString>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/StationClock.h"
#include "core/Form1.h"
#include "core/OperatorDialogs.h"
#include "io/SerialLink.h"
#include "io/SoundOutput.h"
#include "support/TempDir.h"

class QWidget;

namespace Lumedra::test {

class ScriptedDialogs final : public OperatorDialogs {
public:
    bool askYesNo(const std::string& text, const std::string& caption) override;
    void showMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::optional<std::string> chooseOpenFile(const std::string& filter) override;

    std::deque<bool> answers;                      // next Yes/No answers; No when empty
    std::deque<std::optional<std::string>> files;  // next dialog choices; cancel when empty
    std::vector<std::string> questions, messages, filters;
};

class RecordingSound final : public SoundOutput {
public:
    void playFile(const std::string& path, SystemSound fallback) override { record("file:" + path); }
    void playSystem(SystemSound s) override {
        record(s == SystemSound::Asterisk ? "asterisk" : "exclamation");
    }
    // What was played so far; safe while the serial thread plays.
    std::vector<std::string> playedSoFar() const;
    std::vector<std::string> played;

private:
    void record(const std::string& what);
    mutable std::mutex mutex_;
};

// A serial line driven by the test: openPort succeeds unless openError is
// set, writes are recorded, and receive() delivers bytes as one receive event.
class RecordingSerial final : public SerialLink {
public:
    bool openPort(const std::string& portName, std::string& error) override;
    bool closePort(std::string& error) override;
    bool isOpen() const override { return open; }
    void writeLine(const std::string& text) override { lines.push_back(text); }
    void write(const std::string& bytes) override { raw.push_back(bytes); }
    void setHandlers(SerialHandlers h) override { handlers = std::move(h); }
    // One receive event on the calling thread, as the link would deliver it.
    void receive(std::string_view bytes);
    // The device goes away while open.
    void lose(const std::string& text);

    bool open = false;
    std::vector<std::string> lines;  // writeLine texts, without the LF
    std::vector<std::string> raw;    // write bytes
    std::vector<std::string> ports;  // names opened, in order
    int closes = 0;
    std::string openError;   // non-empty: the next opens fail with it
    std::string closeError;  // non-empty: closes fail with it
    SerialHandlers handlers;
};

// The operator's hand on a control, delivered through the window's event
// path: a key press (text empty for keys that type nothing) and the focus
// arriving at or leaving a control as a click would move it (a Tab would
// select the whole text).
void pressKey(QWidget* w, int key, const QString& text = {});
void focusIn(QWidget* w);
void focusOut(QWidget* w);

struct TestStation {
    // rc: the spectrometer; null gives the station's default library.
    explicit TestStation(std::unique_ptr<RcLibrary> rc = nullptr);
    ~TestStation();

    // Writes Tavrilo.ini into the program folder (UTF-8 text as given).
    void writeSettings(const std::string& text) const;
    // Form1_Load followed by InitApp, as a start without the screens.
    void load();
    // Lines of the log box.
    std::vector<std::string> log() const;
    bool logContains(const std::string& text) const;

    TempDir dir;
    VirtualClock clock;
    ScriptedDialogs dialogs;
    RecordingSound sound;
    RecordingSerial serial;
    std::unique_ptr<RcLibrary> rc;
    std::unique_ptr<Form1> form;
    // The station asked the application to end (a refused settings file).
    bool endRequested = false;

private:
    QByteArray savedHome;
};

}  // namespace Lumedra::test
