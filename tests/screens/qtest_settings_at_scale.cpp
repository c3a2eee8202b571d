// The settings sub-screen on a 1366 x 768 screen under display scaling
// (125 % and 150 % leave the window 1092 x 614 and 910 x 512 units): the way
// back and the information button never leave the screen, each page opens at
// its top-left corner, the bars show and the log reads from the start of its lines.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "screens/QtSubScreenScroll.h"
#include "screens/qt_ArrangementCheck.h"
#include "screens/qt_StationAtSize.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

struct Scaled {
    double factor;
    int W, H;  // the 1366 x 768 screen in the window's units
};

std::string scaleName(const ::testing::TestParamInfo<Scaled>& info) {
    return "percent" + std::to_string(int(info.param.factor * 100));
}

void click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

void wheelDown(QWidget* w, QPoint delta) {
    QWheelEvent wheel(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

QRect inWindow(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

class SettingsAtScale : public ::testing::TestWithParam<Scaled> {
protected:
    SettingsAtScale() {
        st.load();
        layOutWithEveryTab(f, GetParam().W, GetParam().H);
        click(ui.btnSoftSetting);
    }

    SubScreenScroll& scroll() const { return *Form1Probe::subScroll(f); }
    QRect screen() const { return QRect(0, 0, GetParam().W, GetParam().H); }

    // The sub-screen scrolled as far as it goes, right and down, by the wheel.
    void scrollToTheFoot() {
        for (int i = 0; i < 40; ++i) {
            wheelDown(ui.groupBoxSub, QPoint(0, -120));
            wheelDown(ui.groupBoxSub, QPoint(-120, 0));
        }
    }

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
    Form1Controls& ui = Form1Probe::ui(f);
};

TEST_P(SettingsAtScale, WayBackAndInformationStayOnTheScreenWhereverItScrolls) {
    // The page is larger than the view both ways: both bars show.
    EXPECT_TRUE(scroll().hsbSubScreen->isVisibleTo(&f));
    EXPECT_TRUE(scroll().vsbSubScreen->isVisibleTo(&f));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "unscrolled" : "scrolled to the foot");
        for (QPushButton* b : {ui.btnBack, ui.btnSoftInfo}) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_TRUE(b->isVisibleTo(&f));
            EXPECT_TRUE(screen().contains(inWindow(b, &f)));
            // Beside what scrolls, not over it, and clear of the bars.
            EXPECT_FALSE(scroll().room().intersects(inWindow(b, &f)));
            for (QScrollBar* bar : {scroll().hsbSubScreen, scroll().vsbSubScreen})
                EXPECT_FALSE(bar->geometry().intersects(inWindow(b, &f)));
            expectCaptionFits(b);
        }
        scrollToTheFoot();
        ASSERT_EQ(scroll().vsbSubScreen->value(), scroll().vsbSubScreen->maximum());
        ASSERT_EQ(scroll().hsbSubScreen->value(), scroll().hsbSubScreen->maximum());
    }
    // The buttons work from where they stand, and leave with the sub-screen.
    click(ui.btnBack);
    EXPECT_TRUE(ui.groupBoxSub->isHidden());
    EXPECT_FALSE(ui.panelMain->isHidden());
    for (QWidget* w :
         {static_cast<QWidget*>(ui.btnBack), static_cast<QWidget*>(ui.btnSoftInfo),
          static_cast<QWidget*>(scroll().hsbSubScreen), static_cast<QWidget*>(scroll().vsbSubScreen)})
        EXPECT_FALSE(w->isVisibleTo(&f)) << nameOf(w);
    click(ui.btnSoftSetting);
    EXPECT_TRUE(ui.btnBack->isVisibleTo(&f));
}

TEST_P(SettingsAtScale, EveryPageOpensAtItsTopLeftAndReadsWhole) {
    const QPoint topLeft = inWindow(ui.groupBoxSoftSetting, &f).topLeft();
    EXPECT_TRUE(screen().contains(topLeft));
    for (const auto& [tab, page] : tabs()) {
        SCOPED_TRACE(tab->objectName().toStdString());
        scrollToTheFoot();     // the tab strip lies at the foot
        scroll().reveal(tab);  // and sideways as far as the tab needs
        ASSERT_TRUE(scroll().room().contains(inWindow(tab, &f)));
        ASSERT_GT(scroll().vsbSubScreen->value(), 0);
        click(tab);
        EXPECT_FALSE(page->isHidden());
        EXPECT_EQ(scroll().hsbSubScreen->value(), 0);
        EXPECT_EQ(scroll().vsbSubScreen->value(), 0);
        EXPECT_EQ(inWindow(page, &f).topLeft(), topLeft);
        expectArranged(&f, screen(),
                       {ui.groupBoxSub,
                        [&](const QWidget* w) { scroll().reveal(w); },
                        [&] { return scroll().room(); },
                        {scroll().hsbSubScreen, scroll().vsbSubScreen}});
    }
    // Entering again starts at the top-left too, on the page chosen last.
    scrollToTheFoot();
    click(ui.btnBack);
    click(ui.btnSoftSetting);
    EXPECT_FALSE(ui.groupBoxDebug->isHidden());
    EXPECT_EQ(inWindow(ui.groupBoxDebug, &f).topLeft(), topLeft);
}

// Only Tab brings the focused field into view. The focus the program sets,
// or gives back when the window is activated again, leaves the page where it
// opened: 設定 itself focuses the tab strip at the page's foot.
TEST_P(SettingsAtScale, OnlyTabScrollsToTheFocusedField) {
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(f.isActiveWindow());
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason, Qt::MouseFocusReason}) {
        SCOPED_TRACE(reason);
        ui.txtDisp->setFocus(reason);
        ui.btnTabDebug->setFocus(reason);
        ASSERT_TRUE(ui.btnTabDebug->hasFocus());
        EXPECT_EQ(scroll().hsbSubScreen->value(), 0);
        EXPECT_EQ(scroll().vsbSubScreen->value(), 0);
    }
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason}) {
        SCOPED_TRACE(reason);
        scroll().toStart();
        ui.txtDisp->setFocus(reason);
        ui.btnTabDebug->setFocus(reason);
        EXPECT_TRUE(scroll().room().contains(inWindow(ui.btnTabDebug, &f)));
        EXPECT_GT(scroll().vsbSubScreen->value(), 0);
    }
}

// However far the sub-screen scrolls sideways, the log's lines start on the
// screen.
TEST_P(SettingsAtScale, LogReadsFromTheStartOfEachLine) {
    const QString longLine = QStringLiteral(
        "[ERROR] C:\\VALTOREN\\Data\\2025\\ライン3\\20251231235959_0001_spectrum_raw_dark.csv");
    for (int i = 0; i < 3; ++i) f.dispStatus(longLine + longLine);
    const int start = inWindow(ui.txtDisp, &f).left();
    EXPECT_GE(start, 0);
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const QRect log = inWindow(ui.txtDisp, &f);
        EXPECT_EQ(log.left(), start);
        EXPECT_LE(log.right(), scroll().room().right());
        wheelDown(ui.groupBoxSub, QPoint(-120 * 4, 0));
        f.dispStatus(longLine);
    }
    EXPECT_GT(scroll().hsbSubScreen->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsAtScale,
                         ::testing::Values(Scaled{1.25, 1092, 614}, Scaled{1.5, 910, 512}), scaleName);

}  // namespace
