#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>

#include "settings/EntryFilters.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

void press(QLineEdit* field, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(field, &e);
}

void type(QLineEdit* field, const QString& text) {
    for (QChar c : text) press(field, c.toUpper().unicode(), QString(c));
}

void leave(QLineEdit* field, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent e(QEvent::FocusOut, reason);
    QApplication::sendEvent(field, &e);
}

// A field holding text with the caret at its end.
QLineEdit* prepared(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setCursorPosition(static_cast<int>(text.size()));
    return field;
}

}  // namespace

TEST(EntryFilterFields, TypedCharactersAreJudgedBeforeTheyEnter) {
    TestStation st;
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);

    type(prepared(ui.txtSmo, ""), "-0.5x,1");
    EXPECT_EQ(ui.txtSmo->text(), "-0.51");

    QLineEdit* field = prepared(ui.txtSUM, "5");
    field->setCursorPosition(0);
    type(field, "0-.");  // no leading zero, no minus or point in a count
    EXPECT_EQ(field->text(), "5");

    type(prepared(ui.txtGateIntervalStep, ""), "-12.");
    EXPECT_EQ(ui.txtGateIntervalStep->text(), "-12");

    f.btnTabDebug_Click();                     // fields of a page take keys while it is selected
    type(prepared(ui.txtCalibA, ""), "1.5a");  // keys only, still filtered
    EXPECT_EQ(ui.txtCalibA->text(), "1.5");
    f.btnTabSoftSetting_Click();

    press(prepared(ui.txtSUM, "12"), Qt::Key_Backspace, "\b");
    EXPECT_EQ(ui.txtSUM->text(), "1");
}

// A rule whose name matches no field would leave that field unfiltered
// without a word.
TEST(EntryFilterFields, EveryRuleFiltersAFieldOfTheScreens) {
    TestStation st;
    for (const EntryFieldRule& rule : entryFieldRules()) {
        SCOPED_TRACE(rule.name);
        auto* field = st.form->findChild<QLineEdit*>(QString::fromLatin1(rule.name));
        ASSERT_NE(field, nullptr);
        type(prepared(field, ""), "x");
        EXPECT_EQ(field->text(), "");
    }
}

TEST(EntryFilterFields, LimitStopsTypingButNotTheStationsOwnTexts) {
    TestStation st;
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    type(prepared(ui.txtGateLwl, ""), "12345");
    EXPECT_EQ(ui.txtGateLwl->text(), "123");
    ui.txtGateLwl->setText("1000");
    EXPECT_EQ(ui.txtGateLwl->text(), "1000");

    // ".1234567" fits the 8 characters; its clean form "0.1234567" must stay whole.
    type(prepared(ui.txtSmo, ""), ".1234567");
    leave(ui.txtSmo);
    EXPECT_EQ(ui.txtSmo->text(), "0.1234567");
}

TEST(EntryFilterFields, LeavingOrEnterRewritesTheNumber) {
    TestStation st;
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    leave(prepared(ui.txtSmo, "4.50"));
    EXPECT_EQ(ui.txtSmo->text(), "4.5");
    EXPECT_EQ(ui.txtSmo->cursorPosition(), 3);

    press(prepared(ui.txtTimer, "007"), Qt::Key_Return, "\r");
    EXPECT_EQ(ui.txtTimer->text(), "7");

    leave(prepared(ui.txtGateIntervalStep, "-"));
    EXPECT_EQ(ui.txtGateIntervalStep->text(), "0");

    // An emptied formula wavelength switches its term off and stays empty.
    leave(prepared(ui.txtR1Wave[2], ""));
    EXPECT_EQ(ui.txtR1Wave[2]->text(), "");
    leave(prepared(ui.txtR1Base, ""));
    EXPECT_EQ(ui.txtR1Base->text(), "0");

    // Keys-only fields keep their text on leaving; so does any field when a
    // popup or another window takes the focus.
    leave(prepared(ui.txtCalibA, "1.50"));
    EXPECT_EQ(ui.txtCalibA->text(), "1.50");
    leave(prepared(ui.txtSeg, "4.50"), Qt::PopupFocusReason);
    EXPECT_EQ(ui.txtSeg->text(), "4.50");
}

TEST(EntryFilterFields, PasteIsRefusedLikeAnyControlCharacter) {
    TestStation st;
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    QApplication::clipboard()->setText("abc");
    press(prepared(ui.txtSUM, "1"), Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    press(ui.txtSUM, Qt::Key_V, QString(), Qt::ControlModifier);
    EXPECT_EQ(ui.txtSUM->text(), "1");

    // Fields without a filter paste as usual.
    f.btnTabCondition_Click();
    ui.txtBarcode->clear();
    press(ui.txtBarcode, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    EXPECT_EQ(ui.txtBarcode->text(), "abc");
}
