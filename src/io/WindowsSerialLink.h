#pragma once
// The station's serial line on Windows, through the system's serial API.
#ifdef _WIN32

#include <atomic>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "io/SerialLink.h"

namespace Lumedra {

// A COM port opened for overlapped I/O and served by a thread of its own
// while it is open: that thread receives, writes and reports faults, so the
// controller is answered while a measurement holds the user-interface thread.
// Writes from other threads are handed to it and waited for, within bounds.
class WindowsSerialLink final : public SerialLink {
public:
    WindowsSerialLink();
    ~WindowsSerialLink() override;
    WindowsSerialLink(const WindowsSerialLink&) = delete;
    WindowsSerialLink& operator=(const WindowsSerialLink&) = delete;

    bool openPort(const std::string& portName, std::string& error) override;
    bool closePort(std::string& error) override;
    bool isOpen() const override { return open_; }
    void writeLine(const std::string& text) override;
    void write(const std::string& bytes) override;
    void setHandlers(SerialHandlers handlers) override;

private:
    struct PendingWrite {
        std::string bytes;
        std::promise<void> done;
    };

    // On the link's thread.
    void serve();
    void send(const std::string& bytes);
    void sendQueued();
    void lose();
    // Lets the callers of writes that will not go out go on.
    void releaseQueued();
    void report(const SerialFault& fault);
    // Ends the link's thread, lowers the lines and closes the port.
    // False with the system's text when closing failed.
    bool shut(std::string& error);

    void* port_;  // HANDLE; set and cleared only while the link's thread does not run
    void* wake_;  // HANDLE of an event: a write is queued, or the thread is to end
    std::string portName_;
    std::thread thread_;
    std::atomic<std::thread::id> linkThread_;
    std::atomic<bool> open_{false};
    std::atomic<bool> stopping_{false};
    std::mutex queueMutex_;
    std::deque<PendingWrite> queue_;
    std::recursive_mutex handlersMutex_;  // held while a handler runs
    SerialHandlers handlers_;
};

}  // namespace Lumedra

#endif
