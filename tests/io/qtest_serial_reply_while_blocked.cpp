// The controller's trigger is acknowledged by the link's own thread while a
// measurement holds the user-interface thread: the station answers "X" at
// once, and the trigger's log line and measurement follow once the screens
// are free again.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "device/ScriptedRcLibrary.h"
#include "io/QtSerialLink.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kChannels = 8;

// Pumps the station's events until done() holds; false after a generous
// limit, so that a fault fails the test instead of hanging it.
bool pumpUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A pseudo-terminal pair whose slave is linked as /dev/COMn, as a station's
// adapter is; the test plays the lighting controller on the master side.
class ControllerLine {
public:
    ControllerLine() {
        char slavePath[128] = {};
        if (openpty(&master_, &slave_, slavePath, nullptr, nullptr) != 0) {
            reason_ = "no pseudo-terminal";
            return;
        }
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        // Several test programs may run at once: take the first free number.
        for (int n = 30; n >= 11 && portName_.empty(); --n) {
            const std::string link = "/dev/COM" + std::to_string(n);
            std::error_code ec;
            if (std::filesystem::is_symlink(link, ec) && !std::filesystem::exists(link, ec))
                std::filesystem::remove(link, ec);  // left behind by a test that died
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
    ~ControllerLine() {
        if (!link_.empty()) unlink(link_.c_str());
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }

    const std::string& skipReason() const { return reason_; }
    const std::string& portName() const { return portName_; }

    void send(std::string_view bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Waits, without touching the station's events, until `bytes` were heard
    // or the bounded wait is over.
    bool await(std::string_view bytes, std::chrono::seconds bound) {
        const auto limit = std::chrono::steady_clock::now() + bound;
        while (heard().find(bytes) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                limit - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{master_, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()));
        }
        return true;
    }
    void forget() { heard_.clear(); }
    // Everything the station wrote since the last forget().
    const std::string& heard() {
        char buf[256];
        ssize_t n;
        while ((n = ::read(master_, buf, sizeof buf)) > 0) heard_.append(buf, static_cast<std::size_t>(n));
        return heard_;
    }

private:
    int master_ = -1, slave_ = -1;
    std::string link_, portName_, reason_, heard_;
};

// What the frame read saw while it held the user-interface thread.
struct BlockedFrame {
    bool seen = false;
    bool onUiThread = false;
    bool measuring = false;  // a single measurement was running
    bool announced = false;  // its "LF" had gone out before the frame
    bool replied = false;    // "X" LF came back within the bound
    bool logQuiet = false;   // the trigger's log line had not been shown yet
};

class SerialReplyWhileBlocked : public ::testing::Test {
protected:
    SerialReplyWhileBlocked() : rc(new ScriptedRcLibrary), st(std::unique_ptr<RcLibrary>(rc)), f(*st.form) {}

    void SetUp() override {
        if (!line.skipReason().empty()) GTEST_SKIP() << line.skipReason();
        rc->frameGenerator = [this](int given) {
            if (given == 0) {
                // Read the frame as a slow unit would deliver it: the
                // controller triggers meanwhile and waits for its answer.
                blocked.seen = true;
                blocked.onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                blocked.measuring = f.PbolMeasureOne;
                blocked.announced = line.await("LF\r\n", std::chrono::seconds(5));
                line.forget();
                line.send("CC\r");
                blocked.replied = line.await("X\n", std::chrono::seconds(5));
                blocked.logQuiet = !st.logContains("CC:");
            }
            return std::vector<std::uint16_t>(kChannels, 1000);
        };
        st.writeSettings("[DB_DATA]\nDATA026=" + std::to_string(kChannels) +
                         "\nDATA027=600\nDATA028=840\n[DB_INFO]\nDB_SAVE_FOLDER=" + st.dir.file("data") +
                         "\n");
        st.load();
        f.txtSUM->setText("2");
        f.txtRemove->setText("0");

        f.services.serial = &link;
        f.cboRS232->setCurrentIndex(f.cboRS232->findText(QString::fromStdString(line.portName())));
        f.RS232CReset();
        ASSERT_TRUE(f.serialOpen());
        f.PintScreen = 3;  // the graph view: triggers are taken
        f.txtDisp->clear();
    }

    int measured() const {
        int n = 0;
        for (const auto& l : st.log()) n += l == "Measure:1";
        return n;
    }

    ControllerLine line;
    ScriptedRcLibrary* rc;
    TestStation st;
    Form1& f;
    QtSerialLink link;  // goes first, so no receive event outlives the station
    BlockedFrame blocked;
};

}  // namespace

TEST_F(SerialReplyWhileBlocked, TriggerIsAnsweredWhileTheMeasurementHoldsTheScreens) {
    f.btnMeasureOne_Click();

    ASSERT_TRUE(blocked.seen);
    EXPECT_TRUE(blocked.onUiThread);
    EXPECT_TRUE(blocked.measuring);
    EXPECT_TRUE(blocked.announced);
    EXPECT_TRUE(blocked.replied) << "heard: " << line.heard();
    EXPECT_TRUE(blocked.logQuiet);  // nothing of the trigger reached the screens while blocked
    EXPECT_EQ(measured(), 1);

    // Once free, the screens take what the trigger posted: its log line and
    // one more measurement, started without the "LF" of a measurement of its own.
    EXPECT_TRUE(pumpUntil([&] { return st.logContains("CC:0 : 0") && measured() == 2; }));
    EXPECT_TRUE(st.logContains("CC:0 : 0"));
    EXPECT_EQ(line.heard().find("LF"), std::string::npos);
    EXPECT_FALSE(f.PbolPushFlag);
    EXPECT_FALSE(f.PbolMeasureOne);
}
