// The station against a lighting controller on a real pseudo-terminal,
// reached as /dev/COMn like a station's adapter.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "io/QtSerialLink.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// Pumps the station's events until done() holds; false after a generous
// limit, so that a fault fails the test instead of hanging it.
bool waitUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A pseudo-terminal pair whose slave is linked as /dev/COMn; the test plays
// the controller on the master side.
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
                reason_ = "/dev is not writable here: " + std::string(strerror(errno));
                return;
            }
        }
        if (portName_.empty()) reason_ = "no free /dev/COMn between 11 and 30";
    }
    ~ControllerLine() {
        if (!link_.empty()) unlink(link_.c_str());
        hangUp();
        if (slave_ >= 0) close(slave_);
    }

    const std::string& skipReason() const { return reason_; }
    const std::string& portName() const { return portName_; }

    // Writes all bytes, letting the station take them as the line fills up.
    void send(std::string_view bytes) const {
        EXPECT_TRUE(waitUntil([&] {
            const ssize_t n = ::write(master_, bytes.data(), bytes.size());
            if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
            return bytes.empty();
        }));
    }
    // Everything the station wrote so far.
    const std::string& heard() {
        char buf[4096];
        ssize_t n;
        while (master_ >= 0 && (n = ::read(master_, buf, sizeof buf)) > 0) heard_.append(buf, n);
        return heard_;
    }
    bool hears(const std::string& bytes) {
        return waitUntil([&] { return heard().size() >= bytes.size(); }) && heard() == bytes;
    }
    void forget() { heard_.clear(); }
    // The controller's end goes away, as when the adapter is pulled.
    void hangUp() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

private:
    int master_ = -1, slave_ = -1;
    std::string link_, portName_, reason_, heard_;
};

// A station whose serial line is the real link, opened on the controller's port.
class SerialStation : public ::testing::Test {
protected:
    void SetUp() override {
        if (!line.skipReason().empty()) GTEST_SKIP() << line.skipReason();
        st.form->services.serial = &link;
        st.form->cboRS232->setCurrentIndex(st.form->cboRS232->findText(QString::fromStdString(line.portName())));
        st.form->RS232CReset();
        ASSERT_TRUE(st.form->serialOpen());
        ASSERT_TRUE(st.logContains(line.portName() + " Port OK"));
    }
    bool logged(const std::string& text) {
        return waitUntil([&] { return st.logContains(text); });
    }

    ControllerLine line;
    TestStation st;
    QtSerialLink link;  // goes first, so no receive event outlives the station
};

TEST_F(SerialStation, LightingCommandsGoOutWithTheirLineEnds) {
    st.form->txtRSSendSL->setText("1");
    st.form->txtRSSendST->setText("1000");
    st.form->btnRSSendSL_Click();
    st.form->btnRSSendST_Click();
    st.form->serialWrite("RESET\r\n");  // the gate's reset goes out without a line end of its own
    EXPECT_TRUE(line.hears("SL,1\r\n\nST,1000\r\n\nRESET\r\n"));
    EXPECT_TRUE(st.dialogs.messages.empty());
}

TEST_F(SerialStation, TriggersAreAnsweredLoggedAndCounted) {
    line.send("CC\r");
    EXPECT_TRUE(line.hears("X\n"));
    EXPECT_TRUE(logged("RS232C RECV : 43 43 0D (CC )"));
    EXPECT_TRUE(logged("CC:0 : 0"));
    // The acknowledgement comes first; the posted measurement may sound after it.
    EXPECT_TRUE(waitUntil([&] { return !st.sound.playedSoFar().empty(); }));
    EXPECT_EQ(st.sound.playedSoFar().front(), "asterisk");

    line.forget();
    line.send("L");
    line.send("T\n");
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& l : st.log())
            if (l.rfind("LT:", 0) == 0 && l.size() > 4 && l.substr(l.size() - 4) == " : 1") return true;
        return false;
    }));
    EXPECT_EQ(line.heard(), "");  // LT is not answered
}

TEST_F(SerialStation, TriggerRefusedByRunningMeasurementLeavesPushFlag) {
    st.form->PbolMeasureOne = true;  // a single measurement is still running
    line.send("CC\r\n");
    EXPECT_TRUE(line.hears("X\n"));
    EXPECT_TRUE(logged("CC:0 : 0"));
    EXPECT_TRUE(waitUntil([&] { return st.form->PbolPushFlag.load(); }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();  // the posted start is refused
    EXPECT_TRUE(st.form->PbolPushFlag);
}

TEST_F(SerialStation, MenuScreenRefusesTriggers) {
    st.form->PintScreen = 1;
    line.send("CC\r");
    EXPECT_TRUE(logged("メニュー画面では測定できません。"));
    EXPECT_EQ(line.heard(), "");
    EXPECT_FALSE(st.form->PbolPushFlag);
    EXPECT_TRUE(st.sound.playedSoFar().empty());
}

TEST_F(SerialStation, FloodOfBytesIsLoggedAndTheLineStaysUsable) {
    std::string flood;
    std::uint32_t seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        char c = static_cast<char>(seed >> 24);
        flood += (c == '\r' || c == '\n') ? 'A' : c;  // one long line, high bytes included
    }
    line.send(flood);
    line.send("\rCC\r");
    EXPECT_TRUE(line.hears("X\n"));
    EXPECT_TRUE(logged("CC:0 : 0"));
    EXPECT_TRUE(st.form->serialOpen());
}

TEST_F(SerialStation, PulledAdapterClosesTheLineAndTheStationGoesOn) {
    line.hangUp();
    EXPECT_TRUE(logged("[ERROR] " + line.portName() + " Port Closed : device removed"));
    EXPECT_FALSE(st.form->serialOpen());
    st.form->serialWriteLine("LF\r\n");  // the measurement's signal is skipped, nothing hangs
    st.form->btnRSSendSL_Click();
    ASSERT_EQ(st.dialogs.messages.size(), 1u);
    EXPECT_EQ(st.dialogs.messages[0], "確認:RS-232Cが接続されていません");
}

TEST_F(SerialStation, WriteTheLineDoesNotTakeFailsWithoutHangingTheStation) {
    // The controller reads nothing: the line fills up and the rest cannot go out.
    st.form->serialWrite(std::string(256 * 1024, 'A'));
    EXPECT_TRUE(logged("[ERROR] " + line.portName() + " Port Write : "));
    EXPECT_TRUE(st.form->serialOpen());
    // Once the controller reads again, the line works as before.
    line.heard();
    line.forget();
    line.send("CC\r");
    EXPECT_TRUE(waitUntil([&] { return line.heard().find("X\n") != std::string::npos; }));
}

TEST_F(SerialStation, ReopeningTheSamePortKeepsTheLine) {
    st.form->btnRS232C_Click();
    EXPECT_TRUE(st.form->serialOpen());
    line.send("CC\r");
    EXPECT_TRUE(line.hears("X\n"));
}

}  // namespace
