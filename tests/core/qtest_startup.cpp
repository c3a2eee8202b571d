/*
 * Runs a complete Form1 inside a TestStation, whose dialogs, serial port and directory let a test
 * play the operator and look at what is left behind. The shutdown tests load the station, set the
 * answer, and only then trigger the end, because the question is put and answered within that one
 * call. The log tests need no load and write straight to the boxes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

TEST(Startup, StationLoadsWithoutSettingsAndDevice) {
    TestStation st;
    st.load();
    EXPECT_FALSE(st.endRequested);
    EXPECT_EQ(Form1Probe::state(*st.form).PlngMeasureNum, 0);
}

TEST(Shutdown, NoKeepsEverythingAsItWas) {
    TestStation st;
    st.load();
    st.dialogs.answers = {false};
    st.form->btnEnd_Click();
    EXPECT_FALSE(Form1Probe::closing(*st.form));
    ASSERT_EQ(st.dialogs.questions.size(), 1u);
    EXPECT_EQ(st.dialogs.questions[0], "確認:本当に終了してもよろしいですか？");
}

// A close request from outside the station (window manager, Alt+F4, the
// system's end task) is asked like the end button.
struct CloseCase {
    const char* name;
    bool yes;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseRequest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseRequest, IsAskedAndOnYesEndsInOrder) {
    const CloseCase& c = GetParam();
    TestStation st;
    st.load();
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    // Opens a port first: without one, the checks below on the open state and the number of closes
    // would prove nothing for Yes.
    ui.cboRS232->setCurrentIndex(3);
    f.RS232CReset();
    ASSERT_TRUE(Form1Probe::serialOpen(f));
    const std::string ini = st.dir.file("Tavrilo.ini");
    // Removed so that a file found after the close can only have been written by it.
    std::filesystem::remove(ini);
    // The form must be visible beforehand, or the No case could not show that it stays on screen.
    f.show();
    st.dialogs.answers = {c.yes};

    // QWidget::close() returns false when the close event is ignored, so the result mirrors the
    // answer.
    EXPECT_EQ(f.close(), c.yes);

    ASSERT_EQ(st.dialogs.questions.size(), 1u);
    EXPECT_EQ(st.dialogs.questions[0], "確認:本当に終了してもよろしいですか？");
    EXPECT_EQ(Form1Probe::closing(f), c.yes);
    EXPECT_EQ(f.isVisible(), !c.yes);
    EXPECT_EQ(std::filesystem::exists(ini), c.yes);  // the settings are written on the way out
    EXPECT_EQ(Form1Probe::serialOpen(f), !c.yes);
    EXPECT_EQ(st.serial.closes, c.yes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, CloseRequest,
                         ::testing::Values(CloseCase{"No", false}, CloseCase{"Yes", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogBox, DispStatusKeepsFiftyLines) {
    TestStation st;
    for (int i = 1; i <= 60; ++i) st.form->dispStatus(QString("line %1").arg(i));
    auto lines = st.log();
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines.front(), "line 11");
    EXPECT_EQ(lines.back(), "line 60");
}

// The log box and the estimate history share one writer: an entry follows the
// last line directly, also when that line already ends in a line break.
TEST(LogBox, EntryFollowsTheLastLineInBothBoxes) {
    TestStation st;
    // An empty box gets no leading break, and a blank line inside the old text survives. The CRLF
    // within the entry reads back as a plain line feed.
    const std::pair<const char*, const char*> cases[] = {
        {"", "z\ny"}, {"a", "a\nz\ny"}, {"a\n", "a\nz\ny"}, {"a\n\nb", "a\n\nb\nz\ny"}};
    for (QPlainTextEdit* box : {Form1Probe::ui(*st.form).txtDisp, Form1Probe::ui(*st.form).txtR1Ans}) {
        for (const auto& [before, after] : cases) {
            box->setPlainText(QString::fromLatin1(before));
            appendLogEntry(box, "z\r\ny");
            EXPECT_EQ(box->toPlainText(), QString::fromLatin1(after))
                << box->objectName().toStdString() << " after '" << before << "'";
        }
    }
}
