// The inspection screen's own behaviour: its barcode field, the barcode link
// with the main window, what it shows when it comes up, and its measure button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "screens/FormEasyDisp.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// Drives the inspection screen with key and mouse events sent straight to its controls, then reads
// the outcome from the shared state, the main window's controls, the log and the sounds played.
// The tests that count starts set PbolMeasureOne first, so a start is turned down and leaves this
// line in the log, where startsAsked counts it. The text has to match the logged line exactly, or
// a start goes unseen.
const QString kRefusal = QStringLiteral("前回の単発計測が終了していないため新たな単発計測はできません。");

class Inspection : public ::testing::Test {
protected:
    Inspection() { state.PbolBarcode = true; }

    // Keys as the barcode reader types them into the inspection screen's field.
    void type(const QString& text) {
        // Qt's key codes for Latin letters and digits equal the upper-case character codes: 'x'
        // (0x78) is sent as Key_X (0x58), while the event's text keeps the character as typed.
        for (QChar c : text) {
            QKeyEvent e(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(e_.txtBarcode, &e);
        }
    }
    void enter() {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(e_.txtBarcode, &e);
    }
    // Starts are observed through the refusal of a second single measurement.
    int startsAsked() const {
        int n = 0;
        for (const auto& line : st.log()) n += QString::fromStdString(line) == kRefusal;
        return n;
    }
    int errorSounds() const { return static_cast<int>(st.sound.played.size()); }

    // Loads the station before asking for its inspection screen, so that e_ can be bound in the
    // member list. The members are built in the order they stand, so st has to stay first and e_
    // after it.
    static FormEasyDisp& loaded(TestStation& station) {
        station.load();
        return *Form1Probe::easyDisp(*station.form);
    }

    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    FormEasyDisp& e_ = loaded(st);
};

TEST_F(Inspection, EnterStartsAMeasurementFromFiveCharactersOn) {
    state.PbolMeasureOne = true;  // a measurement runs: a start shows as its refusal
    struct Case {
        QString code;
        int starts, errors;
    };
    // Four characters are refused and five accepted; the hyphen counts like any other character.
    for (const Case& c : {Case{"", 0, 1}, Case{"ABCD", 0, 1}, Case{"ABCDE", 1, 0}, Case{"AB-12345", 1, 0}}) {
        SCOPED_TRACE(c.code.toStdString());
        // Sounds and log start empty for each case. With the log kept, the fourth case would count
        // the third one's refusal too and see 2 starts.
        st.sound.played.clear();
        ui.txtDisp->clear();
        type(QStringLiteral("x"));  // the first key after the last code clears it
        // The "x" has set PbolBarcodeEnter back to false, and this takes the "x" itself away: the
        // case begins with an empty field and no completed code, even when c.code is empty and
        // types no key.
        e_.txtBarcode->clear();
        type(c.code);
        enter();
        EXPECT_EQ(startsAsked(), c.starts);
        EXPECT_EQ(errorSounds(), c.errors);
        EXPECT_TRUE(state.PbolBarcodeEnter);
        EXPECT_EQ(ui.txtBarcode->text(), c.code);  // the measurement reads the whole code here
    }
}

TEST_F(Inspection, FirstKeyAfterACompletedCodeStartsTheNextCode) {
    type(QStringLiteral("LOT01"));
    enter();
    ASSERT_TRUE(state.PbolBarcodeEnter);
    type(QStringLiteral("Q"));
    EXPECT_EQ(e_.txtBarcode->text(), QStringLiteral("Q"));
    EXPECT_TRUE(ui.txtBarcode->text().isEmpty());
    EXPECT_FALSE(state.PbolBarcodeEnter);
    type(QStringLiteral("R"));
    // The main window's field runs one key behind: R first copies "Q" across and then makes this
    // field "QR". The Enter press carries the last character over.
    EXPECT_EQ(ui.txtBarcode->text(), QStringLiteral("Q"));  // copied before each key enters
}

TEST_F(Inspection, TwoEntersInARowGiveTheErrorSound) {
    type(QStringLiteral("LOT01"));
    enter();
    st.sound.played.clear();
    enter();
    EXPECT_EQ(errorSounds(), 1);
    EXPECT_TRUE(e_.txtBarcode->text().isEmpty());
}

TEST_F(Inspection, BarcodeLinkFollowsOnBothScreens) {
    state.PbolBarcode = false;
    auto clickWord = [this] {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(e_.lblAutoTrigger, &press);
        QApplication::sendEvent(e_.lblAutoTrigger, &release);
    };
    for (const bool byWord : {false, true}) {
        SCOPED_TRACE(byWord);
        for (const bool on : {true, false}) {
            if (byWord)
                clickWord();
            else
                e_.btnAutoTrigger->click();
            EXPECT_EQ(state.PbolBarcode, on);
            // The off mark is a full-width space (U+3000), not an empty text, so a comparison with
            // an empty string would fail.
            const QString mark = on ? QStringLiteral("レ") : QString(QChar(0x3000));
            EXPECT_EQ(e_.btnAutoTrigger->text(), mark);
            EXPECT_EQ(ui.btnBarcode->text(), mark);
            // isHidden reads the control's own flag, so the check does not depend on whether its
            // window or page is on the screen.
            for (QWidget* w :
                 std::initializer_list<QWidget*>{e_.txtBarcode, e_.lblBarcode, ui.txtBarcode, ui.lblBarcode})
                EXPECT_EQ(w->isHidden(), !on) << w->objectName().toStdString();
        }
    }
}

TEST_F(Inspection, ComingUpShowsTheFileSetAndTheBarcodeState) {
    ui.lblFileName->setText(QStringLiteral("20250102030405.csv"));
    ui.lblFileNum->setText(QStringLiteral("3"));
    e_.show();
    EXPECT_EQ(state.PintScreen, 2);
    EXPECT_EQ(e_.lblSaveFileName->text(), QStringLiteral("20250102030405.csv"));
    EXPECT_EQ(e_.lblDataNum->text(), QStringLiteral("3"));
    EXPECT_EQ(e_.btnAutoTrigger->text(), QStringLiteral("レ"));
    EXPECT_FALSE(e_.txtBarcode->isHidden());
    // focusWidget gives the window's own focus child, so the check does not need the window to be
    // active.
    EXPECT_EQ(e_.focusWidget(), e_.txtBarcode);
    e_.hide();
}

TEST_F(Inspection, MeasureButtonStartsAndReturnsToTheBarcodeField) {
    e_.show();
    state.PbolMeasureOne = true;
    // click() does not move the focus by itself. Without this line the field would still hold the
    // focus from show(), and the last check would pass even if the handler did nothing about it.
    e_.btnMeasure->setFocus();
    e_.btnMeasure->click();
    EXPECT_EQ(startsAsked(), 1);
    EXPECT_EQ(e_.focusWidget(), e_.txtBarcode);
    e_.hide();
}

}  // namespace
