#pragma once
#include <QThread>
#include <atomic>

#include "io/SerialLink.h"
#include "io/ThreadHandOff.h"

class QSerialPort;

namespace Lumedra {

// The station's serial line: a Qt serial port owned by a thread of its own.
// Its receive events run there, whatever the user-interface thread is doing;
// calls from other threads are carried over to it and wait for it.
class QtSerialLink final : public SerialLink {
public:
    QtSerialLink();
    ~QtSerialLink() override;

    bool openPort(const std::string& portName, std::string& error) override;
    bool closePort(std::string& error) override;
    bool isOpen() const override { return open_; }
    void writeLine(const std::string& text) override;
    void write(const std::string& bytes) override;
    void setHandlers(SerialHandlers handlers) override;

private:
    // Runs fn on the link's thread and waits for it to finish.
    void onLinkThread(const std::function<void()>& fn);
    // On the link's thread: the port's pieces.
    void createPort();
    void send(const std::string& bytes);
    void drainReceived();
    void onError(int error);
    void shut();

    QThread thread_;
    QObject* context_ = nullptr;   // lives in thread_
    QSerialPort* port_ = nullptr;  // created, used and deleted in thread_
    std::string portName_;         // link's thread only
    unsigned opening_ = 0;         // link's thread only: counts successful opens
    SerialHandlers handlers_;      // link's thread only
    std::atomic<bool> open_{false};
    ThreadHandOff handOff_;
};

}  // namespace Lumedra
