// The Windows serial link against a lighting controller on the other end of
// a real line: two COM ports that serial_over_pty.sh maps, in the Wine
// prefix, to the two ends of a pseudo-terminal pair. The controller's end is
// driven here with the plain serial API.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "base/WindowsText.h"
#include "io/WindowsSerialLink.h"

using namespace Lumedra;
using namespace std::chrono_literals;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The controller: reads what is there without waiting, writes in full.
class Controller {
public:
    explicit Controller(const std::string& port) {
        const std::wstring path = L"\\\\.\\" + widenUtf8(port);
        handle_ =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) return;
        COMMTIMEOUTS t{};
        t.ReadIntervalTimeout = MAXDWORD;  // return at once with what is there
        t.WriteTotalTimeoutConstant = 5000;
        SetCommTimeouts(handle_, &t);
    }
    ~Controller() { close(); }
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    void send(const std::string& bytes) {
        DWORD n = 0;
        WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    }
    // Reads until as many bytes as expected came (or a generous bound passed).
    std::string hear(std::size_t count) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (heard_.size() < count && std::chrono::steady_clock::now() < end) {
            if (!drain()) std::this_thread::sleep_for(10ms);
        }
        std::string out = heard_;
        heard_.clear();
        return out;
    }
    bool drain() {
        char buf[4096];
        DWORD n = 0;
        if (!ReadFile(handle_, buf, sizeof buf, &n, nullptr) || n == 0) return false;
        heard_.append(buf, n);
        return true;
    }
    void close() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
    // The line itself goes away, as when the adapter is pulled: the script
    // ends the pseudo-terminal pair once this file exists.
    static void pullAdapter() {
        std::ofstream(widenUtf8(env("TAVRILO_PULL_ADAPTER_FILE")).c_str()) << "pulled\n";
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::string heard_;
};

// What the link handed over, and on which thread.
struct Received {
    std::mutex m;
    std::condition_variable changed;
    std::string bytes;
    std::size_t largestChunk = 0;
    std::vector<SerialFault> faults;
    std::thread::id thread;

    SerialHandlers handlers() {
        return {[this](std::string_view b) {
                    std::lock_guard lock(m);
                    bytes += b;
                    largestChunk = std::max(largestChunk, b.size());
                    thread = std::this_thread::get_id();
                    changed.notify_all();
                },
                [this](const SerialFault& f) {
                    std::lock_guard lock(m);
                    faults.push_back(f);
                    changed.notify_all();
                }};
    }
    bool waitFor(const std::function<bool()>& done) {
        std::unique_lock lock(m);
        return changed.wait_for(lock, 10s, done);
    }
};

class WindowsSerialLine : public ::testing::Test {
protected:
    void SetUp() override {
        if (stationPort.empty() || controllerPort.empty() || env("TAVRILO_PULL_ADAPTER_FILE").empty())
            GTEST_SKIP() << "no line: run through serial_over_pty.sh";
        ASSERT_TRUE(controller.ok()) << controllerPort << ": " << systemErrorText(GetLastError());
        link.setHandlers(received.handlers());
        std::string error;
        ASSERT_TRUE(link.openPort(stationPort, error)) << error;
    }

    const std::string stationPort = env("TAVRILO_STATION_PORT");
    const std::string controllerPort = env("TAVRILO_CONTROLLER_PORT");
    Controller controller{controllerPort};
    Received received;
    WindowsSerialLink link;
};

TEST_F(WindowsSerialLine, OpenMarkerFollowsOpenAndClose) {
    EXPECT_TRUE(link.isOpen());
    std::string error;
    EXPECT_TRUE(link.closePort(error)) << error;
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(link.closePort(error));  // closing a closed link is no failure
    EXPECT_TRUE(link.openPort(stationPort, error)) << error;
    EXPECT_TRUE(link.isOpen());
    // Opening again while open takes the same line afresh.
    EXPECT_TRUE(link.openPort(stationPort, error)) << error;
    link.writeLine("SL,1\r\n");
    EXPECT_EQ(controller.hear(7), "SL,1\r\n\n");
}

TEST_F(WindowsSerialLine, PortsThatCannotBeOpenedSayWhyAndStayClosed) {
    for (const std::string port : {"COM29", "NOPORT"}) {
        std::string error;
        EXPECT_FALSE(link.openPort(port, error)) << port;
        EXPECT_FALSE(error.empty()) << port;
        EXPECT_FALSE(link.isOpen()) << port;
    }
    // A failed open leaves the link usable.
    std::string error;
    ASSERT_TRUE(link.openPort(stationPort, error)) << error;
    link.writeLine("X");
    EXPECT_EQ(controller.hear(2), "X\n");
}

TEST_F(WindowsSerialLine, WritesGoOutAsSevenBitTextWithTheirLineEnds) {
    link.writeLine("SL,1\r\n");
    link.writeLine("ST,1000\r\n");
    link.write("RESET\r\n");  // no line end of its own
    link.write("温度 OK");    // outside ASCII: "?"
    EXPECT_EQ(controller.hear(29), "SL,1\r\n\nST,1000\r\n\nRESET\r\n?? OK");
}

TEST_F(WindowsSerialLine, ReceivedBytesComeOnTheLinksThreadInReadableChunks) {
    std::string flood;
    std::uint32_t seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        flood += static_cast<char>(seed >> 24);  // every byte value, high ones included
    }
    controller.send("CC\r");
    controller.send(flood);
    ASSERT_TRUE(received.waitFor([&] { return received.bytes.size() >= flood.size() + 3; }));
    std::lock_guard lock(received.m);
    EXPECT_EQ(received.bytes, "CC\r" + flood);
    EXPECT_LE(received.largestChunk, 64u);
    EXPECT_NE(received.thread, std::this_thread::get_id());
    EXPECT_TRUE(received.faults.empty());
}

TEST_F(WindowsSerialLine, AnswerFromTheReceiveHandlerGoesOut) {
    // The station answers a trigger from within the handler, on the link's thread.
    link.setHandlers({[this](std::string_view b) {
                          if (b.find('\r') != std::string_view::npos) link.writeLine("X");
                      },
                      {}});
    controller.send("CC\r");
    EXPECT_EQ(controller.hear(2), "X\n");
}

TEST_F(WindowsSerialLine, NothingIsHandedOverOnceTheHandlersAreGone) {
    link.setHandlers({});
    controller.send("CC\r");
    std::this_thread::sleep_for(300ms);
    link.setHandlers(received.handlers());
    std::lock_guard lock(received.m);
    EXPECT_EQ(received.bytes, "");
}

TEST_F(WindowsSerialLine, WriteTheLineDoesNotTakeFailsAndTheLineStaysUsable) {
    // The controller reads nothing: the line fills up and the rest cannot go out.
    link.write(std::string(256 * 1024, 'A'));
    ASSERT_TRUE(received.waitFor([&] { return !received.faults.empty(); }));
    {
        std::lock_guard lock(received.m);
        EXPECT_EQ(received.faults[0].port, stationPort);
        EXPECT_FALSE(received.faults[0].lineLost);
        EXPECT_FALSE(received.faults[0].text.empty());
    }
    EXPECT_TRUE(link.isOpen());
    // Once the controller reads again, the line works as before.
    while (controller.drain() || controller.drain()) {
    }
    controller.hear(0);
    link.writeLine("X");
    // Bytes of the long write still on their way come first, the new line after them.
    std::string tail;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!tail.ends_with("X\n") && std::chrono::steady_clock::now() < end) tail += controller.hear(1);
    ASSERT_TRUE(tail.ends_with("X\n")) << tail.size() << " bytes heard";
    EXPECT_EQ(tail.find_first_not_of('A'), tail.size() - 2);
}

TEST_F(WindowsSerialLine, ControllerGoingAwayClosesTheLineOnce) {
    Controller::pullAdapter();
    ASSERT_TRUE(received.waitFor([&] { return !received.faults.empty(); }));
    EXPECT_FALSE(link.isOpen());
    link.writeLine("LF\r\n");  // skipped, nothing hangs
    std::this_thread::sleep_for(200ms);
    std::lock_guard lock(received.m);
    ASSERT_EQ(received.faults.size(), 1u);
    EXPECT_EQ(received.faults[0].port, stationPort);
    EXPECT_TRUE(received.faults[0].lineLost);
    EXPECT_EQ(received.faults[0].text, "device removed");
}

}  // namespace
