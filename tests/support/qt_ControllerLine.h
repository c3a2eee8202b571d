#pragma once
// The lighting controller's end of a serial line for tests: a pseudo-terminal
// pair whose slave is linked as /dev/COMn, as a station's adapter is.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace Lumedra::test {

// Pumps the station's events until done() holds; false after a generous
// limit, so that a fault fails the test instead of hanging it.
bool waitUntil(const std::function<bool()>& done);

class ControllerLine {
public:
    ControllerLine();
    ~ControllerLine();
    ControllerLine(const ControllerLine&) = delete;
    ControllerLine& operator=(const ControllerLine&) = delete;

    // Why the line could not be made (the test skips); empty when it stands.
    const std::string& skipReason() const { return reason_; }
    const std::string& portName() const { return portName_; }

    // Writes all bytes, pumping the station's events while the line fills up.
    void send(std::string_view bytes) const;
    // Writes at once without touching the station's events (for use while a
    // measurement holds the user-interface thread).
    void sendNow(std::string_view bytes) const;
    // Everything the station wrote since the last forget().
    const std::string& heard();
    // Pumps events until as many bytes as expected were heard; true when they match.
    bool hears(const std::string& bytes);
    // Waits, without touching the station's events, until `bytes` were heard
    // or the bound is over.
    bool await(std::string_view bytes, std::chrono::seconds bound);
    void forget() { heard_.clear(); }
    // The controller's end goes away, as when the adapter is pulled.
    void hangUp();

private:
    int master_ = -1, slave_ = -1;
    int turn_ = -1;  // held while this line stands: one controller line at a time on the machine
    std::string link_, portName_, reason_, heard_;
};

}  // namespace Lumedra::test
