/*
 * Builds a complete station around test doubles and lets a test drive it without a screen
 * operator, sound device or serial hardware. TestStation passes its own clock, dialogs, sound and
 * serial line to Form1 as services, so what the form does ends up in lists the test can read.
 * Scripted answers are used up from the front, and serial input enters through the handlers the
 * form installed.
 */
#include "support/qt_TestStation.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "device/StationRcLibrary.h"
#include "support/qt_Form1Probe.h"

namespace Lumedra::test {

void pressKey(QWidget* w, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void focusIn(QWidget* w) {
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

void focusOut(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

bool ScriptedDialogs::askYesNo(const std::string& text, const std::string& caption) {
    questions.push_back(caption + ":" + text);
    // An unscripted question is still recorded above, then answered No.
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedDialogs::showMessage(const std::string& text, const std::string& caption, MessageIcon) {
    messages.push_back(caption + ":" + text);
}

std::optional<std::string> ScriptedDialogs::chooseOpenFile(const std::string& filter) {
    filters.push_back(filter);
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

std::vector<std::string> RecordingSound::playedSoFar() const {
    // Returns a copy made under the lock, so the caller can go through it while another thread
    // records.
    std::lock_guard lock(mutex_);
    return played;
}

void RecordingSound::record(const std::string& what) {
    std::lock_guard lock(mutex_);
    played.push_back(what);
}

bool RecordingSerial::openPort(const std::string& portName, std::string& error) {
    ports.push_back(portName);
    if (!openError.empty()) {
        error = openError;
        return false;
    }
    open = true;
    return true;
}

bool RecordingSerial::closePort(std::string& error) {
    ++closes;
    open = false;
    if (closeError.empty()) return true;
    error = closeError;
    return false;
}

void RecordingSerial::receive(std::string_view bytes) {
    // Bytes arriving on a closed line, or before handlers are set, are dropped.
    if (open && handlers.received) handlers.received(bytes);
}

void RecordingSerial::lose(const std::string& text) {
    if (!open) return;
    // Closed before the handler runs, so a handler asking isOpen() already sees the line gone.
    open = false;
    if (handlers.failed) handlers.failed({ports.empty() ? std::string() : ports.back(), true, text});
}

TestStation::TestStation(std::unique_ptr<RcLibrary> library) : rc(std::move(library)) {
    // Defaults that point into the home folder (save folder) land in the temporary folder.
    savedHome = qgetenv("HOME");
    // Must come before the form is built, since the default save folder is derived from HOME.
    qputenv("HOME", QByteArray::fromStdString(dir.path().string()));
    if (!rc) rc = makeStationRcLibrary(dir.path().string());
    StationServices s;
    s.rc = rc.get();
    s.clock = &clock;
    s.dialogs = &dialogs;
    s.sound = &sound;
    s.serial = &serial;
    s.programFolder = dir.path().string();
    // Only notes the request, so the test program goes on and load() can see it.
    s.endApplication = [this] { endRequested = true; };
    form = std::make_unique<Form1>(s);
}

TestStation::~TestStation() {
    // The form goes first, while HOME still names the temporary folder and the services it was
    // given are alive.
    form.reset();
    qputenv("HOME", savedHome);
}

void TestStation::writeSettings(const std::string& text) const { dir.write("Tavrilo.ini", text); }

void TestStation::load() {
    form->Form1_Load();
    // A start that was refused in Form1_Load must not go on to InitApp.
    if (!endRequested) form->InitApp();
}

std::vector<std::string> TestStation::log() const {
    std::vector<std::string> out;
    for (const QString& l : Form1Probe::ui(*form).txtDisp->toPlainText().split('\n', Qt::SkipEmptyParts))
        out.push_back(l.toStdString());
    return out;
}

bool TestStation::logContains(const std::string& text) const {
    for (const auto& l : log())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace Lumedra::test
