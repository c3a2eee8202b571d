#pragma once
#include <string>

namespace Lumedra {

// The serial line to the lighting controller, as the measurement cycle and
// the start-up see it. The real link (a worker thread with Qt SerialPort)
// lives beside this; until it is opened the link counts as closed.
class SerialLink {
public:
    virtual ~SerialLink() = default;
    // Open marker: set once RTS was requested after a successful open.
    virtual bool isOpen() const = 0;
    // The port's line-writing operation: text followed by LF alone.
    virtual void writeLine(const std::string& text) = 0;
};

}  // namespace Lumedra
