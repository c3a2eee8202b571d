// The station's side of the serial line, against the recording link.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// Uses st.serial, a link that records opened ports, written lines and closes, and lets a test
// inject received bytes and failures without a device.
class SerialControls : public ::testing::Test {
protected:
    // findText gives -1 for a name that is not in the list, which would clear the selection, so
    // port must be one of the box's entries.
    void choose(const char* port) {
        Form1Probe::ui(*st.form).cboRS232->setCurrentIndex(Form1Probe::ui(*st.form).cboRS232->findText(port));
    }
    // The assertion ends this helper only; a calling test still runs on after a failed opening.
    void openOn(const char* port) {
        choose(port);
        st.form->btnRS232C_Click();
        ASSERT_TRUE(Form1Probe::serialOpen(*st.form));
    }

    TestStation st;
};

TEST_F(SerialControls, UpdateOpensTheChosenPortAndReportsIt) {
    openOn("COM3");
    EXPECT_EQ(st.serial.ports, std::vector<std::string>{"COM3"});
    EXPECT_TRUE(st.logContains("COM3 Port OK"));
    // The wait goes through the station's clock, which keeps the total: 100 for one opening.
    EXPECT_EQ(st.clock.totalSlept(), 100u);
}

TEST_F(SerialControls, ReopeningClosesFirstAndDropsAHalfCommand) {
    openOn("COM3");
    st.serial.receive("C");
    // One byte of a command is waiting. If it survived the reopening, a single further C on COM4
    // could complete a trigger that was never sent there.
    EXPECT_EQ(Form1Probe::state(*st.form).PintCommandBufIndex, 1);
    openOn("COM4");
    // Just one close for two openings: the first opening had no open link to close.
    EXPECT_EQ(st.serial.closes, 1);
    EXPECT_EQ(st.serial.ports, (std::vector<std::string>{"COM3", "COM4"}));
    EXPECT_EQ(Form1Probe::state(*st.form).PintCommandBufIndex, 0);
    EXPECT_EQ(Form1Probe::state(*st.form).PintRS232CTime, 0);
}

TEST_F(SerialControls, NoPortChosenLeavesAnOpenLinkOpen) {
    openOn("COM3");
    const auto logLines = st.log().size();
    choose("n/a");
    st.form->btnRS232C_Click();
    EXPECT_TRUE(Form1Probe::serialOpen(*st.form));
    EXPECT_EQ(st.serial.closes, 0);
    // An unchanged line count shows that choosing no port is passed over silently, without an "OK"
    // or an error line.
    EXPECT_EQ(st.log().size(), logLines);
}

TEST_F(SerialControls, NoNameOpensNothing) {
    Form1Probe::ui(*st.form).cboRS232->setCurrentIndex(-1);  // the settings chose no entry
    st.form->btnRS232C_Click();
    EXPECT_TRUE(st.serial.ports.empty());
}

// The port box as an operator uses it: a port already open on COM3, then
// keys typed into the box (Enter as '\r'), then perhaps the update button,
// then the exit writes the settings.
struct PortBoxCase {
    // One session at the port box. opened lists what the update adds after COM3, and saved is the
    // number expected in the settings, so COM7 is saved as 7.
    const char* name;
    const char* keys;
    bool update;
    std::vector<std::string> opened;  // after COM3
    const char* boxAfter;
    int entries;
    const char* saved;  // DATA024
};
void PrintTo(const PortBoxCase& c, std::ostream* os) { *os << c.name; }

class PortBox : public SerialControls, public ::testing::WithParamInterface<PortBoxCase> {};

// The saved port follows the open link, not the text in the box: with COM7 typed but not updated,
// the box shows COM7 and the settings still hold 3.
TEST_P(PortBox, SavedPortIsTheOpenOne) {
    const PortBoxCase& c = GetParam();
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    openOn("COM3");
    QLineEdit* edit = ui.cboRS232->lineEdit();
    // With the old name selected, the first typed key replaces it; otherwise the keys would be
    // added to "COM3".
    edit->selectAll();
    for (const char* k = c.keys; *k; ++k) {
        const bool enter = *k == '\r';
        const QString text = enter ? QStringLiteral("\r") : QString(QChar(*k));
        const int key = enter ? int(Qt::Key_Return) : int(QChar(*k).toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &release);
    }
    if (c.update) ui.btnRS232C->click();

    std::vector<std::string> opened{"COM3"};
    opened.insert(opened.end(), c.opened.begin(), c.opened.end());
    EXPECT_EQ(st.serial.ports, opened);
    EXPECT_EQ(ui.cboRS232->currentText().toStdString(), c.boxAfter);
    EXPECT_EQ(ui.cboRS232->count(), c.entries);
    f.SettingIniWrite();
    const std::string ini = TempDir::read(st.dir.file("Tavrilo.ini"));
    // The line end is part of the search, so that an expected 3 is not found at the start of a
    // longer number such as 31.
    EXPECT_NE(ini.find(std::string("DATA024=") + c.saved + "\r\n"), std::string::npos) << ini;
}

// "COM123" is cut to five characters, so COM12 is opened and 12 saved. "COM31" and "n/a" open
// nothing, and the update puts COM3 back into the box. The count stays at 31 throughout, because
// an editable Qt box would by default add a typed name to its list on Enter.
INSTANTIATE_TEST_SUITE_P(
    Table, PortBox,
    ::testing::Values(PortBoxCase{"TypedWithEnterAndUpdate", "COM7\r", true, {"COM7"}, "COM7", 31, "7"},
                      PortBoxCase{"TypedWithoutEnter", "COM7", true, {"COM7"}, "COM7", 31, "7"},
                      PortBoxCase{"LowerCaseIsTheListEntry", "com12", true, {"COM12"}, "COM12", 31, "12"},
                      PortBoxCase{"TypedNotYetUpdated", "COM7\r", false, {}, "COM7", 31, "3"},
                      PortBoxCase{"AtMostFiveCharacters", "COM123", true, {"COM12"}, "COM12", 31, "12"},
                      PortBoxCase{"NameOutsideTheListIsRefused", "COM31\r", true, {}, "COM3", 31, "3"},
                      PortBoxCase{"NoPortKeepsTheOpenOne", "n/a\r", true, {}, "COM3", 31, "3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialControls, NameOutsideTheListIsReported) {
    Form1Probe::ui(*st.form).cboRS232->setEditText("COM31");
    st.form->btnRS232C_Click();
    EXPECT_TRUE(st.serial.ports.empty());
    const auto lines = st.log();
    ASSERT_GE(lines.size(), 2u);
    // An error takes two log lines, the port first and the reason after it, so the port is on the
    // last line but one.
    EXPECT_EQ(lines[lines.size() - 2], "[ERROR] COM31 Port");
}

TEST_F(SerialControls, NoPortChosenWithTheLinkClosedIsKept) {
    choose("COM3");
    // Changes the text while the current index still belongs to COM3, so the result of 0 shows
    // that the text decides.
    Form1Probe::ui(*st.form).cboRS232->setEditText("n/a");
    st.form->btnRS232C_Click();
    EXPECT_TRUE(st.serial.ports.empty());
    EXPECT_EQ(Form1Probe::serialPortSetting(*st.form), 0);
}

TEST_F(SerialControls, FailedOpenIsReportedOnTwoLinesAndLeavesTheLinkClosed) {
    // Makes the recording link's next opening fail with this text, which must then appear as the
    // last log line.
    st.serial.openError = "No such file or directory";
    choose("COM7");
    st.form->btnRS232C_Click();
    EXPECT_FALSE(Form1Probe::serialOpen(*st.form));
    const auto lines = st.log();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "[ERROR] COM7 Port");
    EXPECT_EQ(lines.back(), "No such file or directory");
}

TEST_F(SerialControls, SendButtonsWriteTheLightingCommands) {
    openOn("COM1");
    Form1Probe::ui(*st.form).txtRSSendSL->setText("12");
    Form1Probe::ui(*st.form).txtRSSendST->setText("250");
    st.form->btnRSSendSL_Click();
    st.form->btnRSSendST_Click();
    // The link adds the LF of the write-line operation.
    EXPECT_EQ(st.serial.lines, (std::vector<std::string>{"SL,12\r\n", "ST,250\r\n"}));
    EXPECT_TRUE(st.dialogs.messages.empty());
}

TEST_F(SerialControls, SendButtonsOnAClosedLinkSayItIsNotConnected) {
    st.form->btnRSSendSL_Click();
    st.form->btnRSSendST_Click();
    // One message per button, hence two; nothing is queued for a later opening.
    EXPECT_EQ(st.dialogs.messages, (std::vector<std::string>(2, "確認:RS-232Cが接続されていません")));
    EXPECT_TRUE(st.serial.lines.empty());
}

TEST_F(SerialControls, CloseFailureIsShownAndCallbacksAreDropped) {
    openOn("COM2");
    st.serial.closeError = "Input/output error";
    st.form->RS232CClose();
    EXPECT_EQ(st.dialogs.messages, std::vector<std::string>{":Port Close Error : Input/output error\r\n"});
    // Both callbacks must be empty even though the close failed, so that the link cannot call into
    // the form any more.
    EXPECT_FALSE(st.serial.handlers.received);
    EXPECT_FALSE(st.serial.handlers.failed);
}

TEST_F(SerialControls, AcceptedTriggerRepliesPlaysFlagsCountsAndPostsAStart) {
    openOn("COM1");
    Form1Probe::state(*st.form).PbolMeasureOne = true;  // the posted start will be refused: nothing runs here
    st.serial.receive("CC\r\n");
    EXPECT_EQ(st.serial.lines, std::vector<std::string>{"X"});
    // The log shows the received bytes in hex and then as text, with CR and LF each shown as a
    // space, hence the two blanks after CC.
    EXPECT_TRUE(st.logContains("RS232C RECV : 43 43 0D 0A (CC  )"));
    EXPECT_TRUE(st.logContains("CC:0 : 0"));
    EXPECT_EQ(st.sound.played, std::vector<std::string>{"asterisk"});
    EXPECT_TRUE(Form1Probe::state(*st.form).PbolPushFlag);
    EXPECT_EQ(Form1Probe::state(*st.form).PlngRSNum, 1);
    // The start runs later, from the queue, with its own refusal.
    EXPECT_FALSE(st.logContains("前回の単発計測が終了していないため新たな単発計測はできません。"));
    // Runs the posted start. Up to here the trigger has been answered and counted, but no
    // measurement has been attempted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(st.logContains("前回の単発計測が終了していないため新たな単発計測はできません。"));
    // The refused start leaves the push flag set.
    EXPECT_TRUE(Form1Probe::state(*st.form).PbolPushFlag);
}

TEST_F(SerialControls, TriggerOnTheMenuScreenIsRefusedAndNotCounted) {
    openOn("COM1");
    Form1Probe::state(*st.form).PintScreen = 1;
    // A complete command, so it is the screen that stops it: no reply, no sound, no flag and no
    // count.
    st.serial.receive("LT\r");
    EXPECT_TRUE(st.logContains("メニュー画面では測定できません。"));
    EXPECT_TRUE(st.serial.lines.empty());
    EXPECT_TRUE(st.sound.played.empty());
    EXPECT_FALSE(Form1Probe::state(*st.form).PbolPushFlag);
    EXPECT_EQ(Form1Probe::state(*st.form).PlngRSNum, 0);
}

// A pause of 250 drops the waiting C, so "C\r" arrives as a lone C and gets no answer. A pause of
// 150 keeps it, the two parts join to CC and X goes out. The limit therefore lies between these
// two values.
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
    // Called as the link would call it. With false as the second value the failure is logged as a
    // write error; losing the line is logged as closed.
    st.serial.handlers.failed({"COM5", false, "write timed out"});
    EXPECT_TRUE(st.logContains("[ERROR] COM5 Port Write : write timed out"));
    st.serial.lose("device removed");
    EXPECT_TRUE(st.logContains("[ERROR] COM5 Port Closed : device removed"));
    EXPECT_FALSE(Form1Probe::serialOpen(*st.form));
}

}  // namespace
