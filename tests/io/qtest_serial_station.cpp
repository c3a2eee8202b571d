// The station's side of the serial line, against the recording link.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

class SerialControls : public ::testing::Test {
protected:
    void choose(const char* port) { st.form->cboRS232->setCurrentIndex(st.form->cboRS232->findText(port)); }
    void openOn(const char* port) {
        choose(port);
        st.form->btnRS232C_Click();
        ASSERT_TRUE(st.form->serialOpen());
    }

    TestStation st;
};

TEST_F(SerialControls, UpdateOpensTheChosenPortAndReportsIt) {
    openOn("COM3");
    EXPECT_EQ(st.serial.ports, std::vector<std::string>{"COM3"});
    EXPECT_TRUE(st.logContains("COM3 Port OK"));
    EXPECT_EQ(st.clock.totalSlept(), 100u);
}

TEST_F(SerialControls, ReopeningClosesFirstAndDropsAHalfCommand) {
    openOn("COM3");
    st.serial.receive("C");
    EXPECT_EQ(st.form->PintCommandBufIndex, 1);
    openOn("COM4");
    EXPECT_EQ(st.serial.closes, 1);
    EXPECT_EQ(st.serial.ports, (std::vector<std::string>{"COM3", "COM4"}));
    EXPECT_EQ(st.form->PintCommandBufIndex, 0);
    EXPECT_EQ(st.form->PintRS232CTime, 0);
}

TEST_F(SerialControls, NoPortChosenLeavesAnOpenLinkOpen) {
    openOn("COM3");
    const auto logLines = st.log().size();
    choose("n/a");
    st.form->btnRS232C_Click();
    EXPECT_TRUE(st.form->serialOpen());
    EXPECT_EQ(st.serial.closes, 0);
    EXPECT_EQ(st.log().size(), logLines);
}

TEST_F(SerialControls, TypedNameIsOpenedNoNameIsNot) {
    st.form->cboRS232->setCurrentIndex(-1);  // the settings chose no entry
    st.form->btnRS232C_Click();
    EXPECT_TRUE(st.serial.ports.empty());
    st.form->cboRS232->setCurrentIndex(0);
    st.form->cboRS232->setEditText("COM31");  // typed, not yet taken into the list
    st.form->btnRS232C_Click();
    EXPECT_EQ(st.serial.ports, std::vector<std::string>{"COM31"});
}

TEST_F(SerialControls, FailedOpenIsReportedOnTwoLinesAndLeavesTheLinkClosed) {
    st.serial.openError = "No such file or directory";
    choose("COM7");
    st.form->btnRS232C_Click();
    EXPECT_FALSE(st.form->serialOpen());
    const auto lines = st.log();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "[ERROR] COM7 Port");
    EXPECT_EQ(lines.back(), "No such file or directory");
}

TEST_F(SerialControls, SendButtonsWriteTheLightingCommands) {
    openOn("COM1");
    st.form->txtRSSendSL->setText("12");
    st.form->txtRSSendST->setText("250");
    st.form->btnRSSendSL_Click();
    st.form->btnRSSendST_Click();
    // The link adds the LF of the write-line operation.
    EXPECT_EQ(st.serial.lines, (std::vector<std::string>{"SL,12\r\n", "ST,250\r\n"}));
    EXPECT_TRUE(st.dialogs.messages.empty());
}

TEST_F(SerialControls, SendButtonsOnAClosedLinkSayItIsNotConnected) {
    st.form->btnRSSendSL_Click();
    st.form->btnRSSendST_Click();
    EXPECT_EQ(st.dialogs.messages, (std::vector<std::string>(2, "確認:RS-232Cが接続されていません")));
    EXPECT_TRUE(st.serial.lines.empty());
}

TEST_F(SerialControls, CloseFailureIsShownAndCallbacksAreDropped) {
    openOn("COM2");
    st.serial.closeError = "Input/output error";
    st.form->RS232CClose();
    EXPECT_EQ(st.dialogs.messages, std::vector<std::string>{":Port Close Error : Input/output error\r\n"});
    EXPECT_FALSE(st.serial.handlers.received);
    EXPECT_FALSE(st.serial.handlers.failed);
}

TEST_F(SerialControls, AcceptedTriggerRepliesPlaysFlagsCountsAndPostsAStart) {
    openOn("COM1");
    st.form->PbolMeasureOne = true;  // the posted start will be refused: nothing runs here
    st.serial.receive("CC\r\n");
    EXPECT_EQ(st.serial.lines, std::vector<std::string>{"X"});
    EXPECT_TRUE(st.logContains("RS232C RECV : 43 43 0D 0A (CC  )"));
    EXPECT_TRUE(st.logContains("CC:0 : 0"));
    EXPECT_EQ(st.sound.played, std::vector<std::string>{"asterisk"});
    EXPECT_TRUE(st.form->PbolPushFlag);
    EXPECT_EQ(st.form->PlngRSNum, 1);
    // The start runs later, from the queue, with its own refusal.
    EXPECT_FALSE(st.logContains("前回の単発計測が終了していないため新たな単発計測はできません。"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(st.logContains("前回の単発計測が終了していないため新たな単発計測はできません。"));
    EXPECT_TRUE(st.form->PbolPushFlag);
}

TEST_F(SerialControls, TriggerOnTheMenuScreenIsRefusedAndNotCounted) {
    openOn("COM1");
    st.form->PintScreen = 1;
    st.serial.receive("LT\r");
    EXPECT_TRUE(st.logContains("メニュー画面では測定できません。"));
    EXPECT_TRUE(st.serial.lines.empty());
    EXPECT_TRUE(st.sound.played.empty());
    EXPECT_FALSE(st.form->PbolPushFlag);
    EXPECT_EQ(st.form->PlngRSNum, 0);
}

TEST_F(SerialControls, PauseBetweenEventsFollowsTheStationClock) {
    openOn("COM1");
    st.serial.receive("C");
    st.clock.advance(250);
    st.serial.receive("C\r");
    EXPECT_TRUE(st.serial.lines.empty());
    st.serial.receive("C");
    st.clock.advance(150);
    st.serial.receive("C\r");
    EXPECT_EQ(st.serial.lines, std::vector<std::string>{"X"});
}

TEST_F(SerialControls, LostLineAndFailedWriteAreLogged) {
    openOn("COM5");
    st.form->serialFault({"COM5", false, "write timed out"});
    EXPECT_TRUE(st.logContains("[ERROR] COM5 Port Write : write timed out"));
    st.serial.lose("device removed");
    EXPECT_TRUE(st.logContains("[ERROR] COM5 Port Closed : device removed"));
    EXPECT_FALSE(st.form->serialOpen());
}

}  // namespace
