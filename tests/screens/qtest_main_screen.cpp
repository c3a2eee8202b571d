// The main window: relocation for the screen, the settings sub-screen and its
// virtual tabs, the warning colour, and the events wired to the handlers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "graphs/SpectrumChart.h"
#include "screens/FormEasyDisp.h"
#include "screens/FormInfo.h"
#include "screens/FormMenu.h"
#include "screens/QtScreenLook.h"
#include "screens/QtSubScreenScroll.h"
#include "screens/qt_ArrangementCheck.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_ShownColours.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// Lays the main window out for a range of screen sizes and compares the result with fixed places,
// with the design enlarged, or with the general rules of expectArranged; the rest checks the
// behaviour of the settings sub-screen, its dialog and the full-screen windows. The size-driven
// tests call relocate first and resize the window where its own edges matter, then open the
// sub-screen. MainScreen starts from a loaded station and works through handlers, clicks and sent
// events. Results are read back from the shared state and the controls, mostly with isHidden or
// isVisibleTo, which do not need the window to be shown.
struct ScreenSize {
    int W, H;
};

// Runs the three layout steps but leaves the window's own size alone; a test that compares
// controls with the window's edges has to call resize as well.
void relocate(Form1& f, ScreenSize s) {
    f.RelocationFormMessage(s.W, s.H);
    f.RelocationFormMain(s.W, s.H);
    f.RelocationFormSub(s.W, s.H);
}

QRect rectOf(const QWidget* w) { return w->geometry(); }

// Gives test names such as 1366x768. Test names within a suite have to be unique and may hold no
// spaces or punctuation, so a size can be listed just once per suite.
std::string sizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.W) + "x" + std::to_string(info.param.H);
}

// Does not call st.load(), unlike MainScreen; the test that needs the menu and inspection screens
// calls Form1_Load itself. st stands first because the references below are taken from it.
class MainScreenAt : public ::testing::TestWithParam<ScreenSize> {
protected:
    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
};

// The two screens the station was laid out on keep every place the rules give.
using MainScreenOnDesignScreens = MainScreenAt;

// The alias gives these tests a suite name of their own, so they run on the two design sizes and
// not on the longer list given to MainScreenAt.
TEST_P(MainScreenOnDesignScreens, ControlsStandWhereTheRulesPutThem) {
    const ScreenSize s = GetParam();
    relocate(f, s);
    relocate(f, s);  // laying out twice changes nothing
    const bool small = s.W == 1366;
    // The button keeps 8 units from the right edge: 1234 + 124 = 1358 of 1366, and 1788 + 124 =
    // 1912 of 1920.
    EXPECT_EQ(rectOf(ui.btnMeasureOne), QRect(small ? 1234 : 1788, 8, 124, small ? 62 : 93));
    EXPECT_EQ(ui.btnSoftSetting->y(), small ? 464 : 650);
    EXPECT_EQ(ui.btnMenu->y(), small ? 630 : 880);
    EXPECT_EQ(ui.btnEnd->y(), small ? 698 : 979);
    // The chart ends 8 units short of the measure button's left edge (8 + 1218 = 1226 against
    // 1234) and of the screen's bottom (420 + 340 = 760 of 768). The larger screen gives the same
    // gaps: 1780 against 1788, and 1072 of 1080.
    EXPECT_EQ(rectOf(ui.chart2), small ? QRect(8, 420, 1218, 340) : QRect(8, 576, 1772, 496));
    EXPECT_EQ(rectOf(ui.panelJudge1), QRect(small ? 879 : 1433, 8, 347, 64));
    EXPECT_EQ(ui.lblCalcMoji1->height(), 63);
    // The message keeps 50 units free on both sides: 1366 - 100 = 1266 and 1920 - 100 = 1820.
    EXPECT_EQ(rectOf(ui.labelGeneralMessage), small ? QRect(50, 369, 1266, 30) : QRect(50, 525, 1820, 30));
    // The sub-screen is 1366 wide, so on 1920 it is centred with (1920 - 1366) / 2 = 277 on each
    // side. On the small screen its top lies above the screen's edge, hence the negative y.
    EXPECT_EQ(ui.groupBoxSub->pos(), small ? QPoint(0, -14) : QPoint(277, 142));
    EXPECT_EQ(rectOf(ui.txtDisp), QRect(19, 555, 1327, 131));
    // Centred in their pages whatever the screen.
    EXPECT_EQ(ui.panelRCTG->pos(), QPoint(372, 116));
    EXPECT_EQ(ui.groupBoxCalibrate1->pos(), QPoint(390, 32));
}

INSTANTIATE_TEST_SUITE_P(Screens, MainScreenOnDesignScreens,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}), sizeName);

// Beyond 1920 x 1080 the settings sub-screen is the design one enlarged as a
// whole: what its pages hold at the design place and size times the growth,
// the type with them; laid out for a design screen again, every control of it
// is as designed, whatever the larger screen did.
TEST_P(MainScreenOnDesignScreens, SubScreenGrowsAsAWholeBeyondTheLargerDesignScreen) {
    const ScreenSize s = GetParam();
    relocate(f, s);
    struct Seen {
        QRect geometry;
        double pointSize;
    };
    // Filled after the first relocation and used twice: multiplied by the growth for the large
    // screen, and unchanged for the way back.
    QHash<QWidget*, Seen> design;  // of the station's own controls, not of their parts
    for (QWidget* w : ui.groupBoxSub->findChildren<QWidget*>())
        if (!w->isWindow() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            design[w] = {w->geometry(), w->font().pointSizeF()};

    relocate(f, {2560, 1440});
    const double g = 4.0 / 3;
    // The larger design screen's place times 4/3, rounded: 277 becomes 369.3, 142 becomes 189.3
    // and the width 1366 becomes 1821.3.
    EXPECT_EQ(rectOf(ui.groupBoxSub), QRect(369, 189, 1821, 1043));
    for (QWidget* w : {static_cast<QWidget*>(ui.txtR1Wave[0]), static_cast<QWidget*>(ui.panelRCTG),
                       static_cast<QWidget*>(ui.txtParaTime), static_cast<QWidget*>(ui.txtSaveFolder),
                       static_cast<QWidget*>(ui.txtDisp), static_cast<QWidget*>(ui.btnBack),
                       static_cast<QWidget*>(ui.btnTabDebug), static_cast<QWidget*>(ui.groupBoxCondition)}) {
        SCOPED_TRACE(nameOf(w));
        const Seen& d = design[w];
        // Places and sizes are whole numbers, so a scaled value can be off by a fraction: x = 19
        // becomes 25.33 and stands at 25. The type size is a floating-point number and has to
        // match without this allowance.
        EXPECT_NEAR(w->x(), d.geometry.x() * g, 1);
        EXPECT_NEAR(w->y(), d.geometry.y() * g, 1);
        EXPECT_NEAR(w->width(), d.geometry.width() * g, 1);
        EXPECT_NEAR(w->height(), d.geometry.height() * g, 1);
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), d.pointSize * g);
    }

    // No tolerance on the way back: the design numbers have to return exactly, so rounding done
    // for the large screen must not carry over into the next layout.
    relocate(f, s);
    for (auto it = design.cbegin(); it != design.cend(); ++it) {
        SCOPED_TRACE(nameOf(it.key()));
        EXPECT_EQ(it.key()->geometry(), it->geometry);
        EXPECT_DOUBLE_EQ(it.key()->font().pointSizeF(), it->pointSize);
    }
}

// Everything an operator sees is on the screen (or scrolls onto it), whole and unobstructed.
TEST_P(MainScreenAt, GraphViewAndEveryPageAreReadable) {
    const ScreenSize s = GetParam();
    const QRect screen(0, 0, s.W, s.H);
    relocate(f, s);
    // The window is the parent of its top-level controls, and expectArranged checks them against
    // the parent's rectangle as well as the screen, so both have to have the same size.
    f.resize(s.W, s.H);
    // The longest texts the graph view shows.
    ui.lblFileNum->setText(QStringLiteral("999999"));
    ui.lblFileName->setText(QStringLiteral("20251231235959.csv"));
    ui.lblCalcFileName1->setText(QStringLiteral("C:\\VALTOREN\\検量式\\2025年度\\ライン3\\formula-0001.fcd"));
    ui.lblCalcAns1->setText(QStringLiteral("-888.88"));
    for (const QString& save :
         {QStringLiteral("ファイル保存"), QStringLiteral("保存中"), QStringLiteral("保存エラー")}) {
        SCOPED_TRACE("graph view");
        ui.chkFileSave->setText(save);
        expectArranged(&f, screen);
    }
    // Just the caption is checked here. The label lies over both views, so with it shown the
    // overlap check of expectArranged would object.
    for (const QString& message : {QStringLiteral("起動中です…"), QStringLiteral("終了しています…")}) {
        ui.labelGeneralMessage->setText(message);
        expectCaptionFits(ui.labelGeneralMessage);
    }
    // Flags and buttons both have to change: the width of the tab strip follows the flags, while
    // show() brings the two buttons among the controls that expectArranged looks at.
    state.PbolDebugButtonVisible = state.PbolAdvancedButtonVisible = true;
    ui.btnTabDebug->show();
    ui.btnTabAdvanced->show();
    f.btnSoftSetting_Click();
    // The check calls reveal before it maps a control to the window, because scrolling moves the
    // group. The two bars are named so that their lying over the group is not taken for an
    // overlap.
    const Scrolled sub{ui.groupBoxSub,
                       [&](const QWidget* w) { Form1Probe::subScroll(f)->reveal(w); },
                       [&] { return Form1Probe::subScroll(f)->room(); },
                       {Form1Probe::subScroll(f)->hsbSubScreen, Form1Probe::subScroll(f)->vsbSubScreen}};
    for (QPushButton* tab : {ui.btnTabSoftSetting, ui.btnTabChCorrect, ui.btnTabCondition, ui.btnTabParameter,
                             ui.btnTabAdvanced, ui.btnTabDebug}) {
        SCOPED_TRACE(tab->objectName().toStdString());
        // expectArranged skips hidden controls, so a page is checked only while its tab is the
        // chosen one.
        tab->click();
        expectArranged(&f, screen, sub);
    }
}

// The log's lines start on the screen, and the sub-screen scrolls only where
// the screen is too small for it, by its bars and the wheel; its bars show only with it.
TEST_P(MainScreenAt, SubScreenScrollsOnlyWhereTheScreenIsTooSmall) {
    const ScreenSize s = GetParam();
    relocate(f, s);
    f.resize(s.W, s.H);
    f.btnSoftSetting_Click();
    // 1280 x 1024 is narrow but not low and scrolls sideways alone; 1024 x 768 is both and gets
    // two bars; 1366 x 768 gets none.
    const bool narrow = s.W < 1366;
    // Below the band that keeps the way back on the screen, 768 and less is
    // too low for the sub-screen once it scrolls sideways.
    const bool low = narrow && s.H <= 768;
    QScrollBar* bar = Form1Probe::subScroll(f)->hsbSubScreen;
    QScrollBar* vbar = Form1Probe::subScroll(f)->vsbSubScreen;
    EXPECT_EQ(bar->isVisibleTo(&f), narrow);
    EXPECT_EQ(vbar->isVisibleTo(&f), low);
    // Both ends of the log have to fit before anything is scrolled. On a 910-wide screen it
    // therefore cannot keep the 1327 units it has on the design screens.
    EXPECT_GE(ui.txtDisp->mapTo(&f, QPoint(0, 0)).x(), 0);
    EXPECT_LE(ui.txtDisp->mapTo(&f, QPoint(ui.txtDisp->width(), 0)).x(), s.W);

    // One notch of an ordinary wheel towards the user: angles are given in eighths of a degree,
    // and 120 of them make 15 degrees.
    QWheelEvent wheel(QPointF(10, 10), ui.groupBoxSub->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const QPoint home = ui.groupBoxSub->pos();
    QApplication::sendEvent(ui.groupBoxSub, &wheel);
    // A plain wheel turn drives the vertical bar where there is one and the horizontal bar
    // otherwise. On a screen that is wide enough, the bar has to stay at 0.
    EXPECT_EQ((low ? vbar : bar)->value() > 0, narrow);
    // The group moves against the bars: with the vertical bar at 40 and the horizontal one at 0 it
    // stands 40 units above home. This holds because home was taken with both bars at 0.
    EXPECT_EQ(ui.groupBoxSub->pos(), home - QPoint(bar->value(), vbar->value()));

    f.btnBack_Click();
    EXPECT_FALSE(bar->isVisibleTo(&f));
    f.btnSoftSetting_Click();
    // The bar has to come back on reopening alone, as no relocation runs in between.
    EXPECT_EQ(bar->isVisibleTo(&f), narrow);
}

TEST_P(MainScreenAt, MenuAndInspectionScreensAreReadable) {
    const ScreenSize s = GetParam();
    const QRect screen(0, 0, s.W, s.H);
    f.Form1_Load();
    FormMenu& menu = *Form1Probe::menu(f);
    // The menu and the inspection screen are windows of their own with their own layOut, so each
    // is passed to expectArranged as the root in place of f.
    menu.layOut(s.W, s.H);
    menu.resize(s.W, s.H);
    expectArranged(&menu, screen);

    FormEasyDisp& e = *Form1Probe::easyDisp(f);
    e.layOut(s.W, s.H);
    e.resize(s.W, s.H);
    e.lblCalcAns->setText(QStringLiteral("-888.88"));
    e.lblSaveFileName->setText(QStringLiteral("20251231235959.csv"));
    // The two clicks switch the barcode link off and on again, so the arrangement is checked with
    // the barcode field and its label shown, which is the fuller of the two states.
    state.PbolBarcode = true;
    e.btnAutoTrigger_Click();
    e.btnAutoTrigger_Click();  // both states shown once
    expectArranged(&e, screen);
}

// Sizes on both sides of the limits: narrow and low, narrow but high enough (1280 x 1024), the
// design screens themselves, sizes between them and one that makes the sub-screen grow.
INSTANTIATE_TEST_SUITE_P(Screens, MainScreenAt,
                         ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1280, 1024},
                                           ScreenSize{1366, 768}, ScreenSize{1600, 900},
                                           ScreenSize{1920, 1080}, ScreenSize{1920, 1200},
                                           // 1366 x 768 and 1920 x 1080 at 125 % and 150 %.
                                           ScreenSize{1093, 614}, ScreenSize{910, 512}, ScreenSize{1536, 864},
                                           ScreenSize{1280, 720},
                                           // Beyond the larger design screen.
                                           ScreenSize{2560, 1440}),
                         sizeName);

class MainScreen : public ::testing::Test {
protected:
    // The references below are bound before this body runs, so loading has to fill the existing
    // window, state and controls rather than replace them.
    MainScreen() { st.load(); }

    // Pairs each tab button with the page it opens. A page added to the sub-screen has to be added
    // here too, or EachTabShowsItsPageAlone will not notice it staying open.
    std::array<std::pair<QPushButton*, QGroupBox*>, 6> tabs() const {
        return {{{ui.btnTabSoftSetting, ui.groupBoxSoftSetting},
                 {ui.btnTabChCorrect, ui.groupBoxChCorrect},
                 {ui.btnTabCondition, ui.groupBoxCondition},
                 {ui.btnTabParameter, ui.groupBoxParameter},
                 {ui.btnTabAdvanced, ui.groupBoxAdvanced},
                 {ui.btnTabDebug, ui.groupBoxDebug}}};
    }

    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
};

// Every control stands in one of the two views; only the message label lies
// over both, and the sub-screen's scroll bars over the sub-screen.
TEST_F(MainScreen, EveryControlBelongsToAView) {
    const QSet<QWidget*> top{ui.panelMain, ui.groupBoxSub, ui.labelGeneralMessage,
                             Form1Probe::subScroll(f)->hsbSubScreen, Form1Probe::subScroll(f)->vsbSubScreen};
    // Direct children suffice: whatever lies deeper belongs to one of these. Unnamed children are
    // passed over by isControl.
    for (QWidget* w : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!isControl(w)) continue;
        EXPECT_TRUE(top.contains(w)) << nameOf(w);
    }
    for (QWidget* w : {static_cast<QWidget*>(ui.chart1), static_cast<QWidget*>(ui.btnEnd),
                       static_cast<QWidget*>(ui.chkFileSave)})
        EXPECT_TRUE(ui.panelMain->isAncestorOf(w)) << nameOf(w);
    for (QWidget* w : {static_cast<QWidget*>(ui.txtDisp), static_cast<QWidget*>(ui.txtBarcode),
                       static_cast<QWidget*>(ui.txtR1Ans)})
        EXPECT_TRUE(ui.groupBoxSub->isAncestorOf(w)) << nameOf(w);
    // The way back belongs to the sub-screen, or to its band while it scrolls.
    for (const QSize screen : {QSize(1920, 1080), QSize(1092, 614)}) {
        // Laying out for a screen narrower than 1366 makes the sub-screen scroll and gives the two
        // buttons another parent, so code that looks them up through groupBoxSub would miss them
        // there.
        f.RelocationFormSub(screen.width(), screen.height());
        QWidget* holder = screen.width() == 1920 ? ui.groupBoxSub : Form1Probe::subScroll(f)->pinBand;
        for (QWidget* w : {static_cast<QWidget*>(ui.btnBack), static_cast<QWidget*>(ui.btnSoftInfo)})
            EXPECT_EQ(w->parentWidget(), holder) << nameOf(w) << " at " << screen.width();
    }
}

TEST_F(MainScreen, EachTabShowsItsPageAlone) {
    state.PbolWhiteFlg1 = state.PbolDarkFlg1 = true;  // no tab warns
    f.setButtonTextColor();
    for (const auto& [tab, page] : tabs()) {
        SCOPED_TRACE(tab->objectName().toStdString());
        tab->click();
        // All six pages are looked at after a click, so a page left open by the previous click is
        // found as well.
        for (const auto& [otherTab, other] : tabs()) {
            const bool chosen = other == page;
            EXPECT_EQ(!other->isHidden(), chosen) << other->objectName().toStdString();
            EXPECT_EQ(other->isEnabled(), chosen) << other->objectName().toStdString();
            EXPECT_EQ(shownBackColour(otherTab), chosen ? kLightCyan : QColor(Qt::transparent));
        }
    }
}

TEST_F(MainScreen, SubScreenStartsOnTheSoftwarePageAndKeepsTheLastPage) {
    EXPECT_TRUE(ui.groupBoxSub->isHidden());
    EXPECT_FALSE(ui.groupBoxSoftSetting->isHidden());
    f.btnSoftSetting_Click();
    EXPECT_TRUE(ui.panelMain->isHidden());
    // A view is disabled as well as hidden when the other takes its place, and both have to be
    // undone on return.
    EXPECT_FALSE(ui.panelMain->isEnabled());
    EXPECT_FALSE(ui.groupBoxSub->isHidden());
    EXPECT_TRUE(ui.groupBoxSub->isEnabled());
    // Leaves a page other than the first one open, so the check after reopening can tell a
    // remembered page from a reset to the software page.
    f.btnTabCondition_Click();
    f.btnBack_Click();
    EXPECT_FALSE(ui.panelMain->isHidden());
    EXPECT_TRUE(ui.panelMain->isEnabled());
    EXPECT_TRUE(ui.groupBoxSub->isHidden());
    EXPECT_FALSE(ui.groupBoxSub->isEnabled());

    for (int i = 0; i < 60; ++i) f.dispStatus(QStringLiteral("line %1").arg(i));
    // Takes the cursor away from the end on purpose; otherwise it could still be there from the
    // added lines, and the last check would say nothing about reopening.
    ui.txtDisp->moveCursor(QTextCursor::Start);
    f.btnSoftSetting_Click();
    EXPECT_FALSE(ui.groupBoxCondition->isHidden());
    EXPECT_TRUE(ui.txtDisp->textCursor().atEnd());
}

TEST_F(MainScreen, DebugTabCopiesTimeAndGainEveryTime) {
    ui.txtParaTime->setText(QStringLiteral("250"));
    ui.txtParaGain->setText(QStringLiteral("1"));
    f.btnTabDebug_Click();
    EXPECT_EQ(ui.txtParaTime2->text(), QStringLiteral("250"));
    EXPECT_EQ(ui.txtParaGain2->text(), QStringLiteral("1"));
    // Changes the copies to see which side wins. Coming back to the tab overwrites 999 and 255
    // with 250 and 1, so values typed on the debug page last only until it is opened again.
    ui.txtParaTime2->setText(QStringLiteral("999"));
    ui.txtParaGain2->setText(QStringLiteral("255"));
    f.btnTabSoftSetting_Click();
    f.btnTabDebug_Click();
    EXPECT_EQ(ui.txtParaTime2->text(), QStringLiteral("250"));
    EXPECT_EQ(ui.txtParaGain2->text(), QStringLiteral("1"));
}

TEST_F(MainScreen, TabStripNarrowsOnlyWithoutBothOptionalTabs) {
    struct Case {
        bool debug, advanced;
        int width;
    };
    // With neither optional tab the strip is 955 - 267 = 688 wide; a single one of them, whichever
    // it is, already needs the full 955.
    for (const Case c : {Case{false, false, 955 - 267}, Case{true, false, 955}, Case{false, true, 955},
                         Case{true, true, 955}}) {
        // A new station for each case, so that a strip narrowed by one case cannot influence the
        // width found in the next.
        TestStation fresh;
        Form1& g = *fresh.form;
        Form1State& gState = Form1Probe::state(g);
        Form1Controls& gUi = Form1Probe::ui(g);
        gState.PbolDebugButtonVisible = c.debug;
        gState.PbolAdvancedButtonVisible = c.advanced;
        g.dispVirtualTabWidth();
        EXPECT_EQ(gUi.panelVirtualTab->width(), c.width) << c.debug << c.advanced;
        EXPECT_EQ(gUi.panelVirtualTab->height(), 69);
    }
}

TEST_F(MainScreen, SettingsEntriesTurnRedWhileAReferenceIsMissing) {
    struct Case {
        bool white, dark, red;
    };
    // One missing reference is enough for red; the ordinary colour needs both flags.
    for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, true},
                         Case{true, true, false}}) {
        state.PbolWhiteFlg1 = c.white;
        state.PbolDarkFlg1 = c.dark;
        // Setting the flags does not recolour anything by itself, so the call has to follow them.
        f.setButtonTextColor();
        const QColor expected = c.red ? QColor(Qt::red) : systemControlTextColor();
        EXPECT_EQ(shownTextColour(ui.btnSoftSetting), expected) << c.white << c.dark;
        // On the dark strip, where red text would not read, the tab turns red itself.
        EXPECT_EQ(shownTextColour(ui.btnTabChCorrect), kCaptionText) << c.white << c.dark;
        EXPECT_EQ(shownBackColour(ui.btnTabChCorrect), c.red ? QColor(Qt::red) : QColor(Qt::transparent))
            << c.white << c.dark;
    }
    // Changing pages keeps the warning.
    state.PbolDarkFlg1 = false;
    f.btnTabChCorrect_Click();
    // The chosen tab needs its background for the light cyan, so the warning moves to its text:
    // red on cyan when chosen, the ordinary caption colour on a red tab when not.
    EXPECT_EQ(shownTextColour(ui.btnTabChCorrect), QColor(Qt::red));
    EXPECT_EQ(shownBackColour(ui.btnTabChCorrect), kLightCyan);
}

// Presses and releases the left button at the centre of any widget, for labels that have no
// click() of their own. The release names no button as still held, as a real mouse event would.
void click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

TEST_F(MainScreen, WordsBesideSquareButtonsToggleTheirOptions) {
    struct Case {
        QPushButton* tab;
        QLabel* word;
        // A pointer to the member, so that one loop can read a different flag for each word.
        bool Form1State::*flag;
    };
    const Case cases[] = {{ui.btnTabSoftSetting, ui.lblSUMCalc, &Form1State::PbolSUMCalc},
                          {ui.btnTabSoftSetting, ui.lblDiff2, &Form1State::PbolDiff2},
                          {ui.btnTabCondition, ui.lblJudgeFormula1, &Form1State::PbolJudgeFormula1},
                          {ui.btnTabCondition, ui.lblGraphClear, &Form1State::PbolGraphClear},
                          {ui.btnTabCondition, ui.lblBarcodeUse, &Form1State::PbolBarcode}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word->objectName().toStdString());
        c.tab->click();
        const bool before = state.*c.flag;
        click(c.word);
        // Compared with the value read just before the click, so the test does not rely on how the
        // loaded settings left the option.
        EXPECT_NE(state.*c.flag, before);
    }
    f.btnTabSoftSetting_Click();
    click(ui.lblDiff1);
    // These two options exclude each other: choosing the first switches the second off, where the
    // words in the loop just flip their own flag.
    EXPECT_TRUE(state.PbolDiff1);
    EXPECT_FALSE(state.PbolDiff2);
}

// Sends a key press without a release. Text is left empty for keys such as Enter that the handlers
// know by their code.
void key(QWidget* w, int code, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

TEST_F(MainScreen, EnterInAPathFieldMovesOnToItsButton) {
    f.btnSoftSetting_Click();
    const std::pair<QPushButton*, std::pair<QLineEdit*, QPushButton*>> cases[] = {
        {ui.btnTabChCorrect, {ui.txtWhiteFile1, ui.btnOpenWhite1}},
        {ui.btnTabChCorrect, {ui.txtDarkFile1, ui.btnOpenDark1}},
        {ui.btnTabCondition, {ui.txtWaveError, ui.btnMonitorWaveError}},
        {ui.btnTabCondition, {ui.txtWaveOK, ui.btnMonitorWaveOK}}};
    for (const auto& [tab, fieldAndButton] : cases) {
        const auto [field, button] = fieldAndButton;
        SCOPED_TRACE(field->objectName().toStdString());
        // The page has to be open before its field is given the focus, as the fields stand on
        // different pages.
        tab->click();
        field->setFocus();
        key(field, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), button);
    }
    // The sound paths take effect with the Enter.
    EXPECT_EQ(state.PstrWaveOK, ui.txtWaveOK->text());
}

TEST_F(MainScreen, BarcodeKeysReachTheHandlerBeforeTheField) {
    f.btnTabCondition_Click();
    state.PbolBarcode = true;
    ui.txtBarcode->setText(QStringLiteral("OLD01"));
    state.PbolBarcodeEnter = true;  // a code was completed
    // The order shows in the result. The handler first empties the field of "OLD01" and the field
    // then takes the "N"; the other way round, "OLD01N" would be emptied and nothing would be
    // left.
    key(ui.txtBarcode, Qt::Key_N, QStringLiteral("N"));
    EXPECT_EQ(ui.txtBarcode->text(), QStringLiteral("N"));
    EXPECT_FALSE(state.PbolBarcodeEnter);
    key(ui.txtBarcode, Qt::Key_Enter);  // the keypad's Enter counts as Enter
    EXPECT_TRUE(state.PbolBarcodeEnter);
}

TEST_F(MainScreen, InformationScreenOpensAnewAndLeavesThePageAsItWas) {
    f.btnSoftSetting_Click();
    f.btnTabParameter_Click();
    std::vector<QString> versions;
    std::vector<bool> modal;
    for (int i = 0; i < 2; ++i) {
        // Has to be set up before the screen is opened: the click below does not return until the
        // modal dialog closes, and the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, &f, [&] {
            auto* info = qobject_cast<FormInfo*>(QApplication::activeModalWidget());
            ASSERT_NE(info, nullptr);
            versions.push_back(info->lblAppName->text() + "|" + info->lblType->text() + "|" +
                               info->lblVersion->text() + "|" + info->lblSpecType->text());
            modal.push_back(info->isModal());
            info->btnClose->click();
        });
        f.btnSoftInfo_Click();
    }
    // Stops the test here if an opening was missed, as the checks below read both entries by
    // index.
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0], QStringLiteral("Tavrilo|for C11007/8 MA|Ver.1.0.0.6+B Custom1|RC"));
    EXPECT_EQ(versions[1], versions[0]);
    EXPECT_TRUE(modal[0]);
    EXPECT_TRUE(f.findChildren<FormInfo*>().isEmpty());  // nothing kept between openings
    EXPECT_FALSE(ui.groupBoxParameter->isHidden());
    EXPECT_FALSE(ui.groupBoxSub->isHidden());
}

// Moving through the sub-screen with the keyboard brings each control into
// view: the browse button at the far right of a page, then the log at the left.
TEST(SubScreenScrolling, KeyboardFocusBringsTheControlIntoView) {
    QWidget window;
    window.resize(1024, 768);
    auto* sub = new QWidget(&window);
    sub->resize(kSubWidth, kSubHeight);
    auto* right = new QPushButton(QStringLiteral("..."), sub);
    // Ends at 1190 + 56 = 1246 in a window 1024 wide, so the sub-screen has to scroll by at least
    // 222 to show it.
    right->setGeometry(1190, 300, 56, 34);
    auto* left = new QPushButton(QStringLiteral("log"), sub);
    left->setGeometry(19, 555, 300, 131);
    SubScreenScroll scroll(&window, sub);
    scroll.place(layoutSub(1024, 768));
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    // This test needs a shown and active window, because Qt delivers focus changes to controls
    // only there; without it the scrolling would never be set off.
    ASSERT_TRUE(window.isActiveWindow());
    for (QPushButton* target : {right, left}) {
        // Giving the focus to a control that already has it sends no event, so the view would not
        // move for it.
        target->clearFocus();  // the activated window gave the first button its focus
        target->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(scroll.room().contains(QRect(target->mapTo(&window, QPoint(0, 0)), target->size())))
            << target->text().toStdString();
    }
    // The log starts at x = 19, so coming from the right the bar stops at 19 and does not run back
    // to 0.
    EXPECT_EQ(scroll.hsbSubScreen->value(), 19);  // no farther than the log's left edge needs
}

// A kiosk station has no window manager to frame the information screen: it
// draws its own border and caption bar round its design area, which stands
// apart from the page behind it; with a window manager it leaves the frame to it.
TEST(InformationScreen, DrawsItsOwnFrameOnlyWhereNothingFramesIt) {
    // The second argument tells whether a window manager frames the dialog; with true it keeps its
    // design size and leaves the title to the window.
    FormInfo framed(nullptr, true);
    EXPECT_FALSE(framed.drawsOwnFrame());
    EXPECT_EQ(framed.size(), QSize(540, 330));
    EXPECT_EQ(framed.lblAppName->pos(), QPoint(28, 20));
    EXPECT_EQ(framed.windowTitle(), QStringLiteral("Information"));
    EXPECT_FALSE(framed.windowFlags().testFlag(Qt::FramelessWindowHint));

    FormInfo own(nullptr, false);
    ASSERT_TRUE(own.drawsOwnFrame());
    // A border of 2 on all sides and a bar of 30 are added: 540 + 2 * 2 = 544 wide, 330 + 2 * 2 +
    // 30 = 364 high.
    EXPECT_EQ(own.size(), QSize(544, 364));
    EXPECT_EQ(own.lblCaption->text(), QStringLiteral("Information"));
    EXPECT_EQ(own.lblCaption->pos(), QPoint(2, 2));
    // The design place (28, 20) moved by the border and the bar: 28 + 2 = 30 and 20 + 2 + 30 = 52.
    EXPECT_EQ(own.lblAppName->pos(), QPoint(30, 52));  // the design area under the bar
    EXPECT_EQ(own.btnClose->geometry(), QRect(412, 312, 110, 36));
    expectArranged(&own, own.rect());

    // grab() paints the dialog into a picture without it being on the screen, so the colours can
    // be read before exec().
    const QImage image = own.grab().toImage();
    const QColor border(64, 64, 64), bar(0, 0, 128);
    // Two corners, the second column on the left, the last column (544 - 1 = 543) and the last row
    // (364 - 1 = 363), so a border that is too thin or cut off at the far edges is noticed.
    for (const QPoint at :
         {QPoint(0, 0), QPoint(1, 200), QPoint(543, 200), QPoint(272, 363), QPoint(543, 363)})
        EXPECT_EQ(image.pixelColor(at), border) << at.x() << "," << at.y();
    EXPECT_EQ(image.pixelColor(300, 16), bar);
    EXPECT_EQ(image.pixelColor(272, 200), QColor(170, 200, 200));

    // The close box closes the screen as "Close" does.
    QTimer::singleShot(0, &own, [&] { own.btnCaptionClose->click(); });
    EXPECT_EQ(own.exec(), QDialog::Accepted);
}

}  // namespace

namespace {

// Full-screen windows take the screen's bounds themselves: a window manager's
// maximise is not relied upon.
TEST(FullScreen, WindowsCoverTheWholeScreenWithoutAFrame) {
    TestStation st;
    Form1& f = *st.form;
    f.Form1_Load();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (QWidget* w : {static_cast<QWidget*>(&f), static_cast<QWidget*>(Form1Probe::menu(f)),
                       static_cast<QWidget*>(Form1Probe::easyDisp(f))}) {
        SCOPED_TRACE(w->metaObject()->className());
        // Puts the window in a wrong place with a wrong size first, so that the bounds found
        // afterwards can come from coverScreen alone, which also has to show the window.
        w->move(40, 30);
        w->resize(300, 200);
        coverScreen(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(w->geometry(), screen);
        // Without a frame, the outer and inner corners coincide; a title bar or border would push
        // the outer corner off the screen's origin.
        EXPECT_EQ(w->frameGeometry().topLeft(), screen.topLeft());
        w->hide();
    }
}

}  // namespace
