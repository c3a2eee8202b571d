#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Lumedra {

// A failure of an open line, reported by the link on its own thread.
struct SerialFault {
    std::string port;       // the port name the link was opened with
    bool lineLost = false;  // the device went away: the link has closed itself
    std::string text;       // the platform's description
};

// What the link calls on its own thread, never on the user-interface thread
// of a running station: the bytes of one receive event, and faults.
struct SerialHandlers {
    std::function<void(std::string_view bytes)> received;
    std::function<void(const SerialFault& fault)> failed;
};

// The serial line to the lighting controller: 19200 baud, 8 data bits, no
// parity, 1 stop bit, no flow control, no time-outs. The real link runs the
// port on a worker thread, so receiving goes on while a measurement holds
// the user-interface thread.
class SerialLink {
public:
    virtual ~SerialLink() = default;
    // Opens the named port ("COM3") and raises DTR, then RTS. False with the
    // failure's text when the port cannot be opened; the link stays closed.
    virtual bool openPort(const std::string& portName, std::string& error) = 0;
    // Lowers DTR and RTS and closes the port. False with the failure's text.
    virtual bool closePort(std::string& error) = 0;
    // Open marker: set once RTS was requested after a successful open,
    // cleared on close. Lines the device cannot drive do not matter.
    virtual bool isOpen() const = 0;
    // The port's line-writing operation: text followed by LF alone. Returns
    // once written or failed (a failure goes to the fault handler).
    virtual void writeLine(const std::string& text) = 0;
    // Writes the bytes as they are, with no line end added.
    virtual void write(const std::string& bytes) = 0;
    // Replaces the handlers; none are called after this has returned with empty ones.
    virtual void setHandlers(SerialHandlers handlers) = 0;
};

}  // namespace Lumedra
