#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>

#include "settings/EntryFilters.h"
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

    type(prepared(f.txtSmo, ""), "-0.5x,1");
    EXPECT_EQ(f.txtSmo->text(), "-0.51");

    QLineEdit* field = prepared(f.txtSUM, "5");
    field->setCursorPosition(0);
    type(field, "0-.");  // no leading zero, no minus or point in a count
    EXPECT_EQ(field->text(), "5");

    type(prepared(f.txtGateIntervalStep, ""), "-12.");
    EXPECT_EQ(f.txtGateIntervalStep->text(), "-12");

    f.btnTabDebug_Click();                    // fields of a page take keys while it is selected
    type(prepared(f.txtCalibA, ""), "1.5a");  // keys only, still filtered
    EXPECT_EQ(f.txtCalibA->text(), "1.5");
    f.btnTabSoftSetting_Click();

    press(prepared(f.txtSUM, "12"), Qt::Key_Backspace, "\b");
    EXPECT_EQ(f.txtSUM->text(), "1");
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
    type(prepared(f.txtGateLwl, ""), "12345");
    EXPECT_EQ(f.txtGateLwl->text(), "123");
    f.txtGateLwl->setText("1000");
    EXPECT_EQ(f.txtGateLwl->text(), "1000");

    // ".1234567" fits the 8 characters; its clean form "0.1234567" must stay whole.
    type(prepared(f.txtSmo, ""), ".1234567");
    leave(f.txtSmo);
    EXPECT_EQ(f.txtSmo->text(), "0.1234567");
}

TEST(EntryFilterFields, LeavingOrEnterRewritesTheNumber) {
    TestStation st;
    Form1& f = *st.form;
    leave(prepared(f.txtSmo, "4.50"));
    EXPECT_EQ(f.txtSmo->text(), "4.5");
    EXPECT_EQ(f.txtSmo->cursorPosition(), 3);

    press(prepared(f.txtTimer, "007"), Qt::Key_Return, "\r");
    EXPECT_EQ(f.txtTimer->text(), "7");

    leave(prepared(f.txtGateIntervalStep, "-"));
    EXPECT_EQ(f.txtGateIntervalStep->text(), "0");

    // An emptied formula wavelength switches its term off and stays empty.
    leave(prepared(f.txtR1Wave[2], ""));
    EXPECT_EQ(f.txtR1Wave[2]->text(), "");
    leave(prepared(f.txtR1Base, ""));
    EXPECT_EQ(f.txtR1Base->text(), "0");

    // Keys-only fields keep their text on leaving; so does any field when a
    // popup or another window takes the focus.
    leave(prepared(f.txtCalibA, "1.50"));
    EXPECT_EQ(f.txtCalibA->text(), "1.50");
    leave(prepared(f.txtSeg, "4.50"), Qt::PopupFocusReason);
    EXPECT_EQ(f.txtSeg->text(), "4.50");
}

TEST(EntryFilterFields, PasteIsRefusedLikeAnyControlCharacter) {
    TestStation st;
    Form1& f = *st.form;
    QApplication::clipboard()->setText("abc");
    press(prepared(f.txtSUM, "1"), Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    press(f.txtSUM, Qt::Key_V, QString(), Qt::ControlModifier);
    EXPECT_EQ(f.txtSUM->text(), "1");

    // Fields without a filter paste as usual.
    f.btnTabCondition_Click();
    f.txtBarcode->clear();
    press(f.txtBarcode, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    EXPECT_EQ(f.txtBarcode->text(), "abc");
}
