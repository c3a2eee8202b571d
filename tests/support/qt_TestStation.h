#pragma once
// A station under test: Form1 built on the virtual clock, scripted operator
// answers, recorded sounds and serial lines, and a program folder of its own.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

#include "core/Form1.h"
#include "core/OperatorDialogs.h"
#include "core/StationClock.h"
#include "io/SerialLink.h"
#include "io/SoundOutput.h"
#include "support/TempDir.h"

namespace Lumedra::test {

class ScriptedDialogs final : public OperatorDialogs {
public:
    bool askYesNo(const std::string& text, const std::string& caption) override;
    void showMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::optional<std::string> chooseOpenFile(const std::string& filter) override;

    std::deque<bool> answers;                        // next Yes/No answers; No when empty
    std::deque<std::optional<std::string>> files;    // next dialog choices; cancel when empty
    std::vector<std::string> questions, messages, filters;
};

class RecordingSound final : public SoundOutput {
public:
    void playFile(const std::string& path) override { played.push_back("file:" + path); }
    void playSystem(SystemSound s) override {
        played.push_back(s == SystemSound::Asterisk ? "asterisk" : "exclamation");
    }
    std::vector<std::string> played;
};

class RecordingSerial final : public SerialLink {
public:
    bool isOpen() const override { return open; }
    void writeLine(const std::string& text) override { lines.push_back(text); }
    bool open = false;
    std::vector<std::string> lines;
};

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

private:
    QByteArray savedHome;
};

}  // namespace Lumedra::test
