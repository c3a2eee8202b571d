/*
 * Plays the far end of a serial port through a pseudo-terminal: the test reads and writes the
 * master side, while the station opens the slave under a /dev/COMn link. The constructor takes a
 * machine-wide lock, makes the pair and links it, leaving a reason when no line can be made. Calls
 * built on waitUntil run the Qt event loop as they wait; sendNow and await leave it alone.
 */
#include "support/qt_ControllerLine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

namespace Lumedra::test {

bool waitUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

ControllerLine::ControllerLine() {
    // Test programs run side by side (ctest -j, several builds on one
    // machine); two controller lines opened at the same moment were seen to
    // leave a station's port unopened under load. One line at a time.
    turn_ = ::open("/tmp/tavrilo-controller-line.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Blocks until the holder closes its descriptor. The kernel also drops the lock when a process
    // dies, so a crashed test cannot hold up the others.
    if (turn_ >= 0) flock(turn_, LOCK_EX);
    char slavePath[128] = {};
    if (openpty(&master_, &slave_, slavePath, nullptr, nullptr) != 0) {
        reason_ = "no pseudo-terminal";
        return;
    }
    // Raw mode stops the terminal layer from echoing bytes or translating line ends.
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    // Without O_NONBLOCK the read loop in heard() would hang once the line is empty, and send()
    // could block instead of pumping events.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Several test programs may run at once: take the first free number.
    for (int n = 30; n >= 11 && portName_.empty(); --n) {
        const std::string link = "/dev/COM" + std::to_string(n);
        std::error_code ec;
        // is_symlink looks at the link itself and exists follows it, so the pair is true only for
        // a link whose terminal is gone.
        if (std::filesystem::is_symlink(link, ec) && !std::filesystem::exists(link, ec))
            std::filesystem::remove(link, ec);  // left behind by a test that died
        // symlink fails with EEXIST on a taken name, so checking and claiming are one step.
        if (symlink(slavePath, link.c_str()) == 0) {
            link_ = link;
            portName_ = "COM" + std::to_string(n);
        } else if (errno != EEXIST) {
            reason_ = "/dev is not writable here: " + std::string(std::strerror(errno));
            return;
        }
    }
    if (portName_.empty()) reason_ = "no free /dev/COMn between 11 and 30";
}

ControllerLine::~ControllerLine() {
    if (!link_.empty()) unlink(link_.c_str());
    hangUp();
    if (slave_ >= 0) close(slave_);
    if (turn_ >= 0) close(turn_);  // the next line's turn
}

void ControllerLine::send(std::string_view bytes) const {
    EXPECT_TRUE(waitUntil([&] {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
        return bytes.empty();
    }));
}

void ControllerLine::sendNow(std::string_view bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

const std::string& ControllerLine::heard() {
    char buf[4096];
    ssize_t n;
    while (master_ >= 0 && (n = ::read(master_, buf, sizeof buf)) > 0)
        heard_.append(buf, static_cast<std::size_t>(n));
    return heard_;
}

bool ControllerLine::hears(const std::string& bytes) {
    // Waits on the length alone, then compares everything heard, so surplus or wrong bytes give
    // false.
    return waitUntil([&] { return heard().size() >= bytes.size(); }) && heard() == bytes;
}

bool ControllerLine::await(std::string_view bytes, std::chrono::seconds bound) {
    const auto limit = std::chrono::steady_clock::now() + bound;
    while (heard().find(bytes) == std::string::npos) {
        // Recomputed on each round, so bytes trickling in cannot stretch the bound.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        if (left.count() <= 0 || master_ < 0) return false;
        pollfd p{master_, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
    return true;
}

void ControllerLine::hangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

}  // namespace Lumedra::test
