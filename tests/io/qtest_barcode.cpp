// Barcode mode and the barcode field, as a keyboard-type reader drives them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "screens/FormEasyDisp.h"
#include "support/ScriptedRcLibrary.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_ShownColours.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// The log line of a refused single measurement. With a measurement marked as running, it stands as
// proof that a start was asked for.
const std::string kRefusedStart = "前回の単発計測が終了していないため新たな単発計測はできません。";

// Works the form's handlers directly, without showing a window or moving the focus. Results are
// read from the log, the list of played sounds and the form's state.
class Barcode : public ::testing::Test {
protected:
    // The station may come up without an inspection screen, so one is made here for the tests that
    // look at the controls of both screens.
    void SetUp() override {
        if (!Form1Probe::easyDisp(*st.form))
            Form1Probe::easyDisp(*st.form) = new FormEasyDisp(st.form.get(), st.dialogs);
    }
    // Types text as the reader does: each key goes to the handler first, and
    // a key it does not consume then enters the field. '\r' is Enter.
    void type(const std::string& keys) {
        // Letter keys in Qt carry the code of the capital, so 'b' and 'B' both reach the handler
        // as Key_B, while the text put into the field keeps the case it was typed in.
        for (char k : keys) {
            const int key = k == '\r' ? int(Qt::Key_Return) : int(QChar(k).toUpper().unicode());
            if (!st.form->txtBarcode_KeyDown(key))
                Form1Probe::ui(*st.form).txtBarcode->insert(QString(QChar(k)));
        }
    }
    // Counts refusals, so it equals the number of starts only while PbolMeasureOne is set; a start
    // that is let through does not write this line.
    int starts() const {
        int n = 0;
        for (const auto& l : st.log()) n += l == kRefusedStart;
        return n;
    }
    int errorSounds() const {
        return static_cast<int>(std::count(st.sound.played.begin(), st.sound.played.end(), "exclamation"));
    }

    TestStation st;
};

TEST_F(Barcode, ToggleFollowsOnBothScreens) {
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    FormEasyDisp& e = *Form1Probe::easyDisp(f);
    f.btnBarcode_Click();
    EXPECT_TRUE(state.PbolBarcode);
    // The button's own text is its tick mark: "レ" when the mode is on, and a full-width space
    // (0x3000) when it is off.
    for (QPushButton* b : {ui.btnBarcode, e.btnAutoTrigger}) EXPECT_EQ(b->text(), QStringLiteral("レ"));
    // isHidden() tells whether the widget itself is hidden. isVisible() would also depend on its
    // window being shown, which this test does not do.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui.txtBarcode, ui.lblBarcode, e.txtBarcode, e.lblBarcode})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();

    f.btnBarcode_Click();
    EXPECT_FALSE(state.PbolBarcode);
    for (QPushButton* b : {ui.btnBarcode, e.btnAutoTrigger}) EXPECT_EQ(b->text(), QString(QChar(0x3000)));
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui.txtBarcode, ui.lblBarcode, e.txtBarcode, e.lblBarcode})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
}

TEST_F(Barcode, ToggleWithoutInspectionScreen) {
    delete Form1Probe::easyDisp(*st.form);
    // The form keeps using this pointer, so it has to be null before the click; left as it was, it
    // would point at the deleted screen.
    Form1Probe::easyDisp(*st.form) = nullptr;
    st.form->btnBarcode_Click();
    EXPECT_EQ(Form1Probe::ui(*st.form).btnBarcode->text(), QStringLiteral("レ"));
}

// One key sequence and what it must leave behind. The two counts cover the whole sequence, while
// fieldAfter and enterPending describe the state after its last key.
struct ScanCase {
    const char* name;
    std::string keys;
    int starts;
    int errorSounds;
    const char* fieldAfter;
    bool enterPending;
};

class Scans : public Barcode, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(Scans, FiveCharactersStartShorterOnesSoundTheError) {
    const ScanCase& c = GetParam();
    Form1Probe::state(*st.form).PbolMeasureOne =
        true;  // every start is refused by the measurement control, without sound
    type(c.keys);
    EXPECT_EQ(starts(), c.starts);
    EXPECT_EQ(errorSounds(), c.errorSounds);
    EXPECT_EQ(Form1Probe::ui(*st.form).txtBarcode->text().toStdString(), c.fieldAfter);
    EXPECT_EQ(Form1Probe::state(*st.form).PbolBarcodeEnter, c.enterPending);
}

// Enter leaves the text in the field and sets the pending flag; the key after it begins a new
// scan. So in "A1234\rB" the B replaces A1234 and clears the flag, leaving "B" and false. In
// "A1234\r\r" the second Enter meets an emptied field, which counts as too short: one start, one
// error sound, and the flag is set again.
INSTANTIATE_TEST_SUITE_P(Table, Scans,
                         ::testing::Values(ScanCase{"FiveCharacters", "A1234\r", 1, 0, "A1234", true},
                                           ScanCase{"FourCharacters", "A123\r", 0, 1, "A123", true},
                                           ScanCase{"EmptyField", "\r", 0, 1, "", true},
                                           ScanCase{"TwoEntersInARow", "A1234\r\r", 1, 1, "", true},
                                           ScanCase{"NextScanStartsAfresh", "A1234\rB", 1, 0, "B", false},
                                           ScanCase{"ShortScanThenGoodOne", "A12\rB9876\r", 1, 1, "B9876",
                                                    true},
                                           ScanCase{"TwoGoodScans", "A1234\rB5678\r", 2, 0, "B5678", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scan is typed into whatever has the focus in the window in front. After
// each measurement's log lines the next scan must still land in the barcode
// field, on the measurement-conditions page and on the inspection screen.
struct ScreenCase {
    const char* name;
    bool inspection;
};
// GoogleTest finds this function by argument-dependent lookup and prints the case by its name
// instead of as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class NextScan : public ::testing::TestWithParam<ScreenCase> {
protected:
    // The station takes ownership of the library through the unique_ptr; rc stays behind as a
    // plain pointer for scripting it and must not be deleted here.
    NextScan() : rc(new ScriptedRcLibrary), st(std::unique_ptr<RcLibrary>(rc)), f(*st.form) {
        // Four values per frame, to agree with DATA026=4 in the settings below.
        rc->frameGenerator = [](int) { return std::vector<std::uint16_t>(4, 1000); };
        st.writeSettings(
            "[DB_DATA]\nDATA026=4\nDATA027=600\nDATA028=840\nDATA029=True\n[DB_INFO]\n"
            "DB_SAVE_FOLDER=" +
            st.dir.file("data") + "\n");
        st.load();
        ui.txtSUM->setText("1");
        ui.txtRemove->setText("0");
    }
    // The reader's keys, each to the focused control of the window in front.
    void scan(QWidget* window, const QString& code) {
        for (const QChar c : code + '\r') {
            const bool enter = c == '\r';
            const int key = enter ? int(Qt::Key_Return) : int(c.toUpper().unicode());
            // Asked again for each key, because handling a key may move the focus. If a
            // measurement's log output took it, the following keys would go astray here just as a
            // real reader's would.
            QWidget* target = window->focusWidget();
            // A failure here returns from scan() alone; the test body goes on to its own checks.
            ASSERT_NE(target, nullptr);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
        // The timer is stepped by hand until the measurement ends. The limit of ten ticks makes a
        // measurement that never finishes show up as a failed check instead of an endless loop.
        for (int ticks = 0; state.PbolMeasureOne && ticks < 10; ++ticks) f.timer1_Tick();
    }

    // Members are initialised in this order: rc before st, which takes it over, and f, state and
    // ui after st, because they refer into its form.
    ScriptedRcLibrary* rc;
    TestStation st;
    Form1& f;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
};

TEST_P(NextScan, LandsInTheBarcodeField) {
    // The test does not press the barcode button, so the mode has to be on already from loading
    // the station.
    ASSERT_TRUE(state.PbolBarcode);
    f.show();
    QWidget* window = &f;
    QLineEdit* field = ui.txtBarcode;
    if (GetParam().inspection) {
        Form1Probe::easyDisp(f)->show();
        window = Form1Probe::easyDisp(f);
        field = Form1Probe::easyDisp(f)->txtBarcode;
    } else {
        // The field lies on the conditions page, so that page is brought up first; the field has
        // to be visible for the focus to be of use.
        state.PintScreen = 3;
        ui.btnSoftSetting->click();
        ui.btnTabCondition->click();
    }
    ASSERT_TRUE(field->isVisible());
    // The focus is set once, before the first scan. The second scan passes only if the first
    // measurement left the focus in place.
    field->setFocus();

    scan(window, "A1234");
    scan(window, "B5678");

    const auto log = st.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Measure:1"), 2);  // one single measurement per scan
    EXPECT_EQ(window->focusWidget(), field);
    EXPECT_EQ(field->text().toStdString(), "B5678");
}

INSTANTIATE_TEST_SUITE_P(Table, NextScan,
                         ::testing::Values(ScreenCase{"MeasurementConditions", false},
                                           ScreenCase{"Inspection", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The handlers are called directly, so this checks the colour change alone: light blue on
// entering, white on leaving.
TEST_F(Barcode, FieldShowsWhenItHasTheFocus) {
    st.form->txtBarcode_Enter();
    EXPECT_EQ(shownBackColour(Form1Probe::ui(*st.form).txtBarcode), QColor(173, 216, 230));
    st.form->txtBarcode_Leave();
    EXPECT_EQ(shownBackColour(Form1Probe::ui(*st.form).txtBarcode), QColor(Qt::white));
}

}  // namespace
