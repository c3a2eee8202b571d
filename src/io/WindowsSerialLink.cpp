#ifdef _WIN32
#include "io/WindowsSerialLink.h"

#include <algorithm>

#include "base/WindowsText.h"
#include "io/SerialLine.h"

namespace Lumedra {

namespace {

// One receive event never carries more than this, so that a flood of bytes
// turns into log lines of a readable length.
constexpr DWORD kReceiveChunk = 64;
// A write that has not reached the device by then has failed.
constexpr DWORD kWriteTimeoutMs = 1000;
// The caller of a write waits no longer than this for the link's thread.
constexpr auto kWriteWait = std::chrono::milliseconds(2 * kWriteTimeoutMs);

HANDLE handleOf(void* h) { return static_cast<HANDLE>(h); }

// Overlapped I/O with an event of its own.
struct Overlapped {
    OVERLAPPED ov{};
    Overlapped() { ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~Overlapped() { CloseHandle(ov.hEvent); }
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;
    void reset() {
        const HANDLE event = ov.hEvent;
        ov = {};
        ov.hEvent = event;
    }
};

bool configure(HANDLE port) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) return false;
    dcb.BaudRate = CBR_19200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    // The lines are raised by hand after the open, as the other platforms do.
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    if (!SetCommState(port, &dcb)) return false;
    // Reads wait for their bytes, however long (the link's thread ends them
    // on close); a write ends after its bound.
    COMMTIMEOUTS timeouts{};
    timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    return SetCommTimeouts(port, &timeouts) != 0;
}

}  // namespace

WindowsSerialLink::WindowsSerialLink()
    : port_(nullptr), wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

WindowsSerialLink::~WindowsSerialLink() {
    setHandlers({});
    std::string error;
    shut(error);
    CloseHandle(handleOf(wake_));
}

bool WindowsSerialLink::openPort(const std::string& portName, std::string& error) {
    std::string closing;
    shut(closing);
    // The device namespace prefix: COM10 and above have no plain DOS name.
    const std::wstring path = L"\\\\.\\" + widenUtf8(serialDevicePath(portName));
    HANDLE port = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        error = systemErrorText(GetLastError());
        return false;
    }
    if (!configure(port)) {
        error = systemErrorText(GetLastError());
        CloseHandle(port);
        return false;
    }
    PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR);
    // A pseudo-terminal or a bare adapter has no modem lines; that is no
    // reason to refuse the line.
    EscapeCommFunction(port, SETDTR);
    EscapeCommFunction(port, SETRTS);

    port_ = port;
    portName_ = portName;
    stopping_ = false;
    open_ = true;
    ResetEvent(handleOf(wake_));
    thread_ = std::thread([this] { serve(); });
    return true;
}

bool WindowsSerialLink::closePort(std::string& error) { return shut(error); }

bool WindowsSerialLink::shut(std::string& error) {
    open_ = false;
    stopping_ = true;
    SetEvent(handleOf(wake_));
    if (thread_.joinable()) thread_.join();
    linkThread_ = std::thread::id();
    releaseQueued();
    stopping_ = false;
    if (!port_) return true;
    HANDLE port = handleOf(port_);
    port_ = nullptr;
    EscapeCommFunction(port, CLRRTS);
    EscapeCommFunction(port, CLRDTR);
    if (!CloseHandle(port)) {
        error = systemErrorText(GetLastError());
        return false;
    }
    return true;
}

void WindowsSerialLink::serve() {
    linkThread_ = std::this_thread::get_id();
    HANDLE port = handleOf(port_);
    Overlapped reading;
    char chunk[kReceiveChunk];
    bool pending = false;
    while (!stopping_) {
        if (!pending) {
            // One byte, however long it takes; what has come with it is taken below.
            reading.reset();
            if (!ReadFile(port, chunk, 1, nullptr, &reading.ov) && GetLastError() != ERROR_IO_PENDING)
                return lose();
            pending = true;
        }
        const HANDLE events[2] = {handleOf(wake_), reading.ov.hEvent};
        const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) {
            sendQueued();
            continue;
        }
        pending = false;
        DWORD got = 0;
        // With reads that wait for their bytes, a read done with none means the device is gone.
        if (!GetOverlappedResult(port, &reading.ov, &got, FALSE) || got == 0) return lose();
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(port, &errors, &status)) return lose();
        const DWORD more = std::min<DWORD>(status.cbInQue, kReceiveChunk - 1);
        if (more > 0) {
            reading.reset();
            if (!ReadFile(port, chunk + 1, more, nullptr, &reading.ov) && GetLastError() != ERROR_IO_PENDING)
                return lose();
            DWORD rest = 0;
            if (!GetOverlappedResult(port, &reading.ov, &rest, TRUE)) return lose();
            got += rest;
        }
        std::lock_guard lock(handlersMutex_);
        if (open_ && handlers_.received) handlers_.received(std::string_view(chunk, got));
    }
    if (pending) {
        CancelIoEx(port, &reading.ov);
        DWORD ignored = 0;
        GetOverlappedResult(port, &reading.ov, &ignored, TRUE);
    }
}

void WindowsSerialLink::releaseQueued() {
    std::lock_guard lock(queueMutex_);
    for (PendingWrite& w : queue_) w.done.set_value();
    queue_.clear();
}

void WindowsSerialLink::lose() {
    if (stopping_) return;  // the read ended because the port is being closed
    open_ = false;          // no more receiving or writing from here on
    releaseQueued();
    // The port itself is closed by the next open or close. The system's text
    // is left out: a vanished device reads as the end of data.
    report({portName_, true, "device removed"});
}

void WindowsSerialLink::report(const SerialFault& fault) {
    std::lock_guard lock(handlersMutex_);
    if (handlers_.failed) handlers_.failed(fault);
}

void WindowsSerialLink::sendQueued() {
    for (;;) {
        PendingWrite w;
        {
            std::lock_guard lock(queueMutex_);
            if (queue_.empty()) return;
            w = std::move(queue_.front());
            queue_.pop_front();
        }
        send(w.bytes);
        w.done.set_value();
    }
}

void WindowsSerialLink::send(const std::string& bytes) {
    if (!open_) return;
    const std::string ascii = toSerialAscii(bytes);
    HANDLE port = handleOf(port_);
    Overlapped writing;
    DWORD written = 0, error = ERROR_SUCCESS;
    if (!WriteFile(port, ascii.data(), static_cast<DWORD>(ascii.size()), nullptr, &writing.ov) &&
        GetLastError() != ERROR_IO_PENDING) {
        error = GetLastError();
    } else {
        // The port's own write bound ends the write; this one holds where a driver ignores it.
        if (WaitForSingleObject(writing.ov.hEvent, kWriteTimeoutMs + kWriteTimeoutMs / 2) != WAIT_OBJECT_0)
            CancelIoEx(port, &writing.ov);
        if (!GetOverlappedResult(port, &writing.ov, &written, TRUE)) error = GetLastError();
    }
    if (written == ascii.size() || !open_) return;  // a lost line has been reported already
    // Nothing stays queued for a line that does not take it.
    PurgeComm(port, PURGE_TXABORT | PURGE_TXCLEAR);
    const bool timedOut =
        error == ERROR_SUCCESS || error == ERROR_OPERATION_ABORTED || error == ERROR_SEM_TIMEOUT;
    report({portName_, false, timedOut ? std::string("write timed out") : systemErrorText(error)});
}

void WindowsSerialLink::writeLine(const std::string& text) { write(text + "\n"); }

void WindowsSerialLink::write(const std::string& bytes) {
    if (!open_) return;
    if (std::this_thread::get_id() == linkThread_.load()) {
        send(bytes);
        return;
    }
    PendingWrite w;
    w.bytes = bytes;
    std::future<void> finished = w.done.get_future();
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(w));
    }
    SetEvent(handleOf(wake_));
    // Bounded: a line that hangs must not freeze the measurement cycle.
    finished.wait_for(kWriteWait);
}

void WindowsSerialLink::setHandlers(SerialHandlers handlers) {
    std::lock_guard lock(handlersMutex_);
    handlers_ = std::move(handlers);
}

}  // namespace Lumedra

#endif
