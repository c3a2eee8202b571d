/*
 * Tests how DispCalc presents an estimate: rounded to two decimals, judged A, B or C against the
 * limit fields, shown on the main form and the inspection screen, and added to the history box.
 * With saving on it also writes a result row, and the record number links the label, the history
 * line and that row. A flag in the form's state sets the direction in which the limits are
 * compared. Focus handling and label colours are checked as side effects of the same call.
 */
#include <gtest/gtest.h>

#include "screens/FormEasyDisp.h"
#include "screens/QtScreenLook.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_ShownColours.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

struct JudgingStation : TestStation {
    // Adds the inspection screen to the plain station, so that DispCalc has a second set of labels
    // to fill.
    JudgingStation() { Form1Probe::easyDisp(*form) = new FormEasyDisp(form.get(), dialogs); }
    // Empty parts are skipped, so a line break at either end of the box does not count as an
    // entry.
    QStringList history() const {
        return Form1Probe::ui(*form).txtR1Ans->toPlainText().split('\n', Qt::SkipEmptyParts);
    }
};

}  // namespace

TEST(DispCalc, ShowsTheEstimateOnBothScreensRoundedOnItsDecimalValue) {
    JudgingStation st;
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    f.DispCalc(2.345);
    EXPECT_EQ(ui.lblCalcAns1->text(), "2.35");
    EXPECT_EQ(Form1Probe::easyDisp(f)->lblCalcAns->text(), "2.35");
    // Halves round away from zero, so -0.005 becomes -0.01 just as 2.345 becomes 2.35.
    f.DispCalc(-0.005);
    EXPECT_EQ(ui.lblCalcAns1->text(), "-0.01");
    // Rounds to zero, and the text must then carry no minus sign.
    f.DispCalc(-0.001);
    EXPECT_EQ(Form1Probe::easyDisp(f)->lblCalcAns->text(), "0.00");
    EXPECT_EQ(st.history(),
              QStringList({"1 : 2.35", "1 : -0.01", "1 : 0.00"}));  // saving off: the number repeats
    EXPECT_EQ(Form1Probe::easyDisp(f)->lblDataNum->text(), "1");
}

TEST(DispCalc, JudgesWithLetterAndColourOnBothScreens) {
    // With smaller better, A is below low, B runs from low up to but not including high, and C
    // starts at high. With larger better, A is above low and B above high, so low holds the larger
    // number: 20.01 is A, 10.01 is B. An estimate equal to a limit gets the worse letter in both
    // directions.
    struct Case {
        double x;
        bool largerIsBetter;
        const char* low;
        const char* high;
        QString letter;
        QColor colour;
    } cases[] = {
        {9.99, false, "10.00", "20.00", "A", QColor(0, 221, 0)},
        {10.00, false, "10.00", "20.00", "B", QColor(240, 240, 0)},
        {20.00, false, "10.00", "20.00", "C", QColor(255, 85, 85)},
        {20.01, true, "20", "10", "A", QColor(0, 221, 0)},
        {10.01, true, "20", "10", "B", QColor(240, 240, 0)},
        {10.00, true, "10", "20", "C", QColor(255, 85, 85)},
    };
    for (const auto& c : cases) {
        JudgingStation st;
        Form1& f = *st.form;
        Form1State& state = Form1Probe::state(f);
        Form1Controls& ui = Form1Probe::ui(f);
        state.PbolJudgeFormula1 = c.largerIsBetter;
        ui.txtCalLow1->setText(c.low);
        ui.txtCalHigh1->setText(c.high);
        f.DispCalc(c.x);
        EXPECT_EQ(ui.lblCalcMoji1->text(), c.letter) << c.x;
        EXPECT_EQ(shownBackColour(ui.lblCalcMoji1), c.colour) << c.x;
        EXPECT_EQ(Form1Probe::easyDisp(f)->lblCalcMoji->text(), c.letter) << c.x;
        EXPECT_EQ(shownBackColour(Form1Probe::easyDisp(f)->lblCalcMoji), c.colour) << c.x;
    }
}

TEST(DispCalc, SavingAdvancesTheRecordNumberBeforeTheResultRow) {
    JudgingStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    state.CH_MAX = 512;
    ui.txtSaveFolder->setText(QString::fromStdString(st.dir.path().string()));
    ui.chkFileSave->setChecked(true);
    ASSERT_TRUE(Form1Probe::fileSet(f).saving());
    // The counter stands at 1 after the first estimate, and the row carries that same number.
    // Numbering after the write would put each row one behind its label.
    f.DispCalc(12.3);
    EXPECT_EQ(Form1Probe::fileSet(f).counter(), 1);
    EXPECT_EQ(ui.lblFileNum->text(), "1");
    EXPECT_EQ(ui.lblCalcMoji1->text(), "B");
    f.DispCalc(4.0);
    EXPECT_EQ(Form1Probe::fileSet(f).counter(), 2);
    EXPECT_EQ(Form1Probe::easyDisp(f)->lblDataNum->text(), "2");
    EXPECT_EQ(st.history(), QStringList({"1 : 12.30", "2 : 4.00"}));

    std::string rows = TempDir::read(st.dir.file("C" + state.PstrFileName.toStdString()));
    // The leading line break ties the number to the start of a row, so the 1 cannot match the tail
    // of a longer number or another column.
    EXPECT_NE(rows.find("\n1, ,B,12.30,"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\n2, ,A,4.00,"), std::string::npos) << rows;
    EXPECT_TRUE(st.log().empty());
}

TEST(DispCalc, HistoryKeepsTheLastFiftyEstimates) {
    JudgingStation st;
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    ui.txtSaveFolder->setText(QString::fromStdString(st.dir.path().string()));
    ui.chkFileSave->setChecked(true);
    // Saving is on, so each call gets its own number. The first five of the 55 entries drop out,
    // leaving 6 to 55.
    for (int i = 1; i <= 55; ++i) f.DispCalc(i);
    QStringList lines = st.history();
    ASSERT_EQ(lines.size(), 50);
    EXPECT_EQ(lines.front(), "6 : 6.00");
    EXPECT_EQ(lines.back(), "55 : 55.00");
}

TEST(DispCalc, WorksWithoutTheInspectionScreen) {
    TestStation st;
    // This station never creates a FormEasyDisp, so DispCalc has to judge and fill the main form
    // without one.
    st.form->DispCalc(25.0);
    EXPECT_EQ(Form1Probe::ui(*st.form).lblCalcMoji1->text(), "C");
}

TEST(JudgementDirection, ButtonAndCaptionsFollowTheDirection) {
    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    f.dispJudgeFormula1();
    // The button face serves as a check mark: a full-width space when the flag is off, レ when it
    // is on.
    EXPECT_EQ(ui.btnJudgeFormula1->text(), QString(QChar(0x3000)));
    // Three labels side by side form one expression: "A <", "< B <" and "< C" join to "A << B <<
    // C".
    EXPECT_EQ(ui.lblJudgeA1->text() + ui.lblJudgeB1->text() + ui.lblJudgeC1->text(), "A << B << C");
    f.btnJudgeFormula1_Click();
    EXPECT_TRUE(state.PbolJudgeFormula1);
    EXPECT_EQ(ui.btnJudgeFormula1->text(), "レ");
    EXPECT_EQ(ui.lblJudgeA1->text(), "A >");
    EXPECT_EQ(ui.lblJudgeB1->text(), "> B >");
    EXPECT_EQ(ui.lblJudgeC1->text(), "> C");
    f.btnJudgeFormula1_Click();
    EXPECT_FALSE(state.PbolJudgeFormula1);
    EXPECT_EQ(ui.lblJudgeB1->text(), "< B <");
}

TEST(DispCalc, PutsTheFocusBackOnTheBarcodeField) {
    TestStation st;
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    f.show();
    f.btnSoftSetting_Click();
    f.btnTabCondition_Click();  // the barcode field's page
    ui.txtBarcode->show();
    // Focus is first moved to another field, so the check below can pass only if DispCalc moves it
    // back.
    ui.txtCalLow1->setFocus();
    f.DispCalc(1.0);
    EXPECT_EQ(f.focusWidget(), ui.txtBarcode);
    ui.txtBarcode->hide();  // barcode mode off: the field is hidden and cannot take it
    ui.txtCalLow1->setFocus();
    f.DispCalc(1.0);
    EXPECT_EQ(f.focusWidget(), ui.txtCalLow1);
}

TEST(DispCalc, JudgementColourReplacesTheBackgroundAndKeepsTheTextColour) {
    JudgingStation st;
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    // A text colour set beforehand has to survive, so the judgement may change only the background
    // part of the label's look.
    setForeColor(ui.lblCalcMoji1, QColor(1, 2, 3));
    f.DispCalc(30.0);
    EXPECT_EQ(shownBackColour(ui.lblCalcMoji1), QColor(255, 85, 85));
    EXPECT_EQ(shownTextColour(ui.lblCalcMoji1), QColor(1, 2, 3));
}
