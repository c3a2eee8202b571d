// The station against a lighting controller on a real pseudo-terminal,
// reached as /dev/COMn like a station's adapter.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <thread>

#include "io/QtSerialLink.h"
#include "support/qt_ControllerLine.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// A station whose serial line is the real link, opened on the controller's port.
class SerialStation : public ::testing::Test {
protected:
    void SetUp() override {
        if (!line.skipReason().empty()) GTEST_SKIP() << line.skipReason();
        Form1Probe::services(*st.form).serial = &link;
        Form1Probe::ui(*st.form).cboRS232->setCurrentIndex(
            Form1Probe::ui(*st.form).cboRS232->findText(QString::fromStdString(line.portName())));
        st.form->RS232CReset();
        ASSERT_TRUE(Form1Probe::serialOpen(*st.form));
        ASSERT_TRUE(st.logContains(line.portName() + " Port OK"));
    }
    bool logged(const std::string& text) {
        return waitUntil([&] { return st.logContains(text); });
    }

    ControllerLine line;
    QtSerialLink link;  // outlives the station, as in the program
    TestStation st;
};

TEST_F(SerialStation, LightingCommandsGoOutWithTheirLineEnds) {
    Form1Probe::ui(*st.form).txtRSSendSL->setText("1");
    Form1Probe::ui(*st.form).txtRSSendST->setText("1000");
    st.form->btnRSSendSL_Click();
    st.form->btnRSSendST_Click();
    Form1Probe::serialWrite(*st.form,
                            "RESET\r\n");  // the gate's reset goes out without a line end of its own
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
    Form1Probe::state(*st.form).PbolMeasureOne = true;  // a single measurement is still running
    line.send("CC\r\n");
    EXPECT_TRUE(line.hears("X\n"));
    EXPECT_TRUE(logged("CC:0 : 0"));
    EXPECT_TRUE(waitUntil([&] { return Form1Probe::state(*st.form).PbolPushFlag.load(); }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();  // the posted start is refused
    EXPECT_TRUE(Form1Probe::state(*st.form).PbolPushFlag);
}

TEST_F(SerialStation, MenuScreenRefusesTriggers) {
    Form1Probe::state(*st.form).PintScreen = 1;
    line.send("CC\r");
    EXPECT_TRUE(logged("メニュー画面では測定できません。"));
    EXPECT_EQ(line.heard(), "");
    EXPECT_FALSE(Form1Probe::state(*st.form).PbolPushFlag);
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
    EXPECT_TRUE(Form1Probe::serialOpen(*st.form));
}

TEST_F(SerialStation, PulledAdapterClosesTheLineAndTheStationGoesOn) {
    line.hangUp();
    EXPECT_TRUE(logged("[ERROR] " + line.portName() + " Port Closed : device removed"));
    EXPECT_FALSE(Form1Probe::serialOpen(*st.form));
    Form1Probe::serialWriteLine(*st.form, "LF\r\n");  // the measurement's signal is skipped, nothing hangs
    st.form->btnRSSendSL_Click();
    ASSERT_EQ(st.dialogs.messages.size(), 1u);
    EXPECT_EQ(st.dialogs.messages[0], "確認:RS-232Cが接続されていません");
}

TEST_F(SerialStation, WriteTheLineDoesNotTakeFailsWithoutHangingTheStation) {
    // The controller reads nothing: the line fills up and the rest cannot go out.
    Form1Probe::serialWrite(*st.form, std::string(256 * 1024, 'A'));
    EXPECT_TRUE(logged("[ERROR] " + line.portName() + " Port Write : "));
    EXPECT_TRUE(Form1Probe::serialOpen(*st.form));
    // Once the controller reads again, the line works as before.
    line.heard();
    line.forget();
    line.send("CC\r");
    EXPECT_TRUE(waitUntil([&] { return line.heard().find("X\n") != std::string::npos; }));
}

TEST_F(SerialStation, BytesAfterTheWindowIsGoneReachNothing) {
    st.form.reset();  // the window goes while the line is still open, as at any end of the program
    line.send("CC\r");
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(line.await("X\n", std::chrono::seconds(1)));
}

TEST_F(SerialStation, ReopeningTheSamePortKeepsTheLine) {
    st.form->btnRS232C_Click();
    EXPECT_TRUE(Form1Probe::serialOpen(*st.form));
    line.send("CC\r");
    EXPECT_TRUE(line.hears("X\n"));
}

}  // namespace
