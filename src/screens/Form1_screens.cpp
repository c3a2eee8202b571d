/*
 * Places the main window's controls for the current screen size and moves the user between the
 * graph view, the settings sub-screen and the modal screens. RelocationForm computes the
 * rectangles through the layout functions and applies them to the main panel and then to the
 * settings pages. Of the settings pages one is shown at a time: each tab click first hides them
 * all and then opens its own. Modal screens report where to go next through PintBranch, which is
 * cleared before the screen runs and read after it closes. The way back to the menu is queued, so
 * one screen has fully returned before the next opens.
 */
#include <QTextCursor>

#include "core/Form1.h"
#include "graphs/SpectrumChart.h"
#include "screens/FormEasyDisp.h"
#include "screens/FormInfo.h"
#include "screens/FormMenu.h"
#include "screens/Layout.h"
#include "screens/QtGrownControls.h"
#include "screens/QtMainScreen.h"
#include "screens/QtScreenLook.h"
#include "screens/QtSubScreenScroll.h"

namespace Lumedra {

namespace {

void put(QWidget* w, const Rect& r) { w->setGeometry(r.x, r.y, r.w, r.h); }

// Pairs a tab button with the page it opens. The pointers are borrowed from the form's controls
// and nothing here deletes them.
struct TabPage {
    QPushButton* tab;
    QGroupBox* page;
};

// The pages in the order of their tabs in the strip.
std::array<TabPage, kTabCount> tabPages(const Form1Controls& ui) {
    // The position in this array is the page number used by the tab click handlers, 0 for software
    // settings up to 5 for debug, and it also picks the rectangle in s.tabs. Reordering the rows
    // without changing the handlers would make tabs open the wrong pages.
    return {{{ui.btnTabSoftSetting, ui.groupBoxSoftSetting},
             {ui.btnTabChCorrect, ui.groupBoxChCorrect},
             {ui.btnTabCondition, ui.groupBoxCondition},
             {ui.btnTabParameter, ui.groupBoxParameter},
             {ui.btnTabAdvanced, ui.groupBoxAdvanced},
             {ui.btnTabDebug, ui.groupBoxDebug}}};
}

// After btnVirtualTabAllDisable: the chosen page and its tab.
// A page opens at its top-left corner, wherever the last one was scrolled.
void showPage(const TabPage& p, SubScreenScroll* scroll) {
    // Only switches one page on. It relies on btnVirtualTabAllDisable having run first; otherwise
    // the previous page would stay visible and its tab would keep the selected face.
    p.page->setEnabled(true);
    p.page->show();
    scroll->toStart();
    p.page->repaint();
    setTabFace(p.tab, true);
}

// What the main window does when a modal screen has closed.
void followBranch(Form1& f, int branch, QWidget* graphView) {
    // 99 is set by the inspection screen's end button and 1 by its menu button. Its graph button
    // leaves the 0 set before the screen opened, which lands in the last case. With 1 the graph
    // view stays hidden, because the menu is about to take its place.
    if (branch == 99)
        f.AppClose();
    else if (branch == 1)
        f.DelViewTargetScreen(1);
    else
        graphView->show();
}

}  // namespace

// ------------------------------------------------------------------ relocation

void Form1::RelocationForm() {
    // Must come first: it supplies subScroll, which the colouring just below and RelocationFormSub
    // both use.
    subScroll = arrangeMainScreen(ui);
    setBackColor(this, kScreenBack);
    setBackColor(ui.panelMain, kScreenBack);
    setBackColor(ui.panelVirtualTab, kTabStripBack);
    setBackColor(subScroll->pinBand, kScreenBack);
    const QRect screen = screenBounds(this);
    RelocationFormMessage(screen.width(), screen.height());
    RelocationFormMain(screen.width(), screen.height());
    RelocationFormSub(screen.width(), screen.height());
}

void Form1::RelocationFormMessage(int intSysWidth, int intSysHeight) {
    put(ui.labelGeneralMessage, layoutMessageLabel(intSysWidth, intSysHeight));
}

void Form1::RelocationFormMain(int intSysWidth, int intSysHeight) {
    // The reference sizes, not the controls' current ones: the layout keeps
    // its figures whatever the font, and laying out twice changes nothing.
    const MainLayout m = layoutMain(intSysWidth, intSysHeight, MainDesign{});

    put(ui.panelMain, m.panel);
    sizeGraphViewType(ui, typeScale(intSysWidth, intSysHeight));
    ui.btnCalLoad1->setText(QStringLiteral("検量式"));
    ui.btnCalLoad2->hide();
    ui.lblCalcFileName2->hide();

    put(ui.panelJudge1, m.judge1);
    put(ui.lblCalcAns1, m.calcAns);
    put(ui.lblCalcMoji1, m.calcMoji);
    ui.panelJudge2->move(m.judge2.x, m.judge2.y);
    ui.panelJudge2->hide();

    put(ui.chart1, m.chart1);
    put(ui.chart2, m.chart2);

    // Entry i takes the rectangle m.buttons[i], so this order is the order of the column on
    // screen. Keep exactly kMainButtons entries: a shorter list would compile, fill the rest with
    // null pointers and crash in put.
    const std::array<QPushButton*, kMainButtons> column{
        ui.btnMeasureOne, ui.btnMeasure,     ui.btnMarker,   ui.btnLatest, ui.btnGrid,
        ui.btnClear,      ui.btnSoftSetting, ui.btnEasyDisp, ui.btnMenu,   ui.btnEnd};
    for (int i = 0; i < kMainButtons; ++i) put(column[i], m.buttons[i]);
    ui.btnMarker->show();
    ui.btnGrid->show();

    put(ui.label21, m.fileNumCaption);
    put(ui.lblFileNum, m.fileNum);
    put(ui.label16, m.fileNameCaption);
    put(ui.lblFileName, m.fileName);
    put(ui.btnCalLoad1, m.calLoad);
    put(ui.lblCalcFileName1, m.calFileName);
    put(ui.panelUpperButtons, m.upperButtons);
    put(ui.chkFileSave, m.upperButton[0]);
    put(ui.btnFileRead, m.upperButton[1]);
    put(ui.btnMonitor, m.upperButton[2]);
}

void Form1::RelocationFormSub(int intSysWidth, int intSysHeight) {
    const SubLayout s = layoutSub(intSysWidth, intSysHeight);
    put(ui.groupBoxSub, s.box);
    subScroll->place(s);
    for (const TabPage& p : tabPages(ui)) put(p.page, s.page);
    put(ui.txtDisp, s.logBox);
    subScroll->holdSideways(ui.txtDisp, s.logBox.x);
    put(ui.panelVirtualTab, s.tabStrip);
    subScroll->pin(ui.btnSoftInfo, s.softInfo, s.pinnedSoftInfo);
    subScroll->pin(ui.btnBack, s.back, s.pinnedBack);
    const auto pages = tabPages(ui);
    for (int i = 0; i < kTabCount; ++i) put(pages[i].tab, s.tabs[i]);

    // Channel correction: one device, no wavelength-axis row.
    setBackColor(ui.lblDevice1, kDeviceBack);
    setBackColor(ui.lblDevice2, kDevice2Back);
    ui.lblDevice2->hide();
    ui.groupDevice2->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui.lblFileWLAxis1, ui.txtWLAxisFile1, ui.btnOpenWLAxis1,
                                         ui.lblFileWLAxis2, ui.txtWLAxisFile2, ui.btnOpenWLAxis2})
        w->hide();

    // Conditions: one judgement row.
    ui.lblJudgeFormula1->setText(QStringLiteral("判定値"));
    ui.panelConditionJudge2->hide();

    // Advanced: one formula, centred.
    ui.btnCalLoad1Adv->setText(QStringLiteral("検量式読込"));
    // Only the horizontal centre is wanted, so both heights are passed as 0 and the y of the
    // result is ignored in favour of the fixed top.
    ui.groupBoxCalibrate1->move(centred(kPageWidth, 0, kCalibrateWidth, 0).x, kCalibrateTop);
    ui.groupBoxCalibrate2->hide();

    // Tabs: the software settings page is selected.
    btnVirtualTabAllDisable();
    // Page 0 is opened after all were hidden, so a repeated relocation also brings the user back
    // to the software settings.
    showPage(pages[0], subScroll);

    ui.groupBoxGate->hide();
    ui.lblParaTimeDefault->show();
    ui.txtParaTimeDefault->show();
    ui.lblParaTimeDefaultUnit->show();

    ui.panelRCTG->show();
    ui.panelPMA->hide();
    const Point c = centred(kPageWidth, kPageHeight, kRctgPanelWidth, kRctgPanelHeight);
    ui.panelRCTG->move(c.x, c.y);
    ui.lblParaGainCommentary->setText(QStringLiteral("(0:Low / 1:High)"));
    // The gain field goes back to 0, the low setting in the caption above, on each relocation.
    ui.txtParaGain->setText(QStringLiteral("0"));

    ui.groupDebugRCTG->show();
    ui.groupDebugRCTG->move(20, 25);
    ui.groupDebugPMA->hide();
    ui.groupDebugPMA->move(20, 25);

    // Comes last, once the pages and the pinned buttons have their base geometry, since s.grow is
    // meant to apply to controls that are already placed.
    QList<QWidget*> pageBoxes;
    for (const TabPage& p : pages) pageBoxes.append(p.page);
    growControls(pageBoxes, QList<QWidget*>{ui.groupBoxSub, ui.btnSoftInfo, ui.btnBack}, s.grow);
}

// ------------------------------------------------------------------------ tabs

void Form1::dispVirtualTabWidth() {
    // The last figure is the gap between two neighbouring tabs. QRect::right() is x + width - 1,
    // hence the extra - 1: a tab at 0 with width 100 has right 99, and with the next tab at 104
    // the gap is 104 - 99 - 1 = 4.
    ui.panelVirtualTab->resize(
        tabStripWidth(ui.panelVirtualTab->width(), PbolDebugButtonVisible, PbolAdvancedButtonVisible,
                      ui.btnTabDebug->width(), ui.btnTabAdvanced->width(),
                      ui.btnTabChCorrect->x() - ui.btnTabSoftSetting->geometry().right() - 1),
        ui.panelVirtualTab->height());
}

// Returns the tab strip to a state with no page selected. The warning colours are refreshed at the
// end, while each page is hidden, so the channel correction tab is treated as unselected there;
// showPage then gives the chosen tab its face.
void Form1::btnVirtualTabAllDisable() {
    for (const TabPage& p : tabPages(ui)) {
        p.page->setEnabled(false);
        p.page->hide();
        p.page->repaint();
        setTabFace(p.tab, false);
    }
    setButtonTextColor();
}

// The settings entries turn red while a reference spectrum is missing.
void Form1::setButtonTextColor() {
    // Both references are needed: with white loaded and dark not, missing is still true and the
    // entries turn red.
    const bool missing = !(PbolWhiteFlg1 && PbolDarkFlg1);
    setForeColor(ui.btnSoftSetting, missing ? kAlarmRed : systemControlTextColor());
    // isHidden reports the page's own hide state, not whether it can be seen, so the selected page
    // counts as shown even while the whole settings sub-screen is closed.
    setTabWarning(ui.btnTabChCorrect, missing, !ui.groupBoxChCorrect->isHidden());
    showAlerts();  // the working screens say it too
}

void Form1::btnTabSoftSetting_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(ui)[0], subScroll);
}

void Form1::btnTabChCorrect_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(ui)[1], subScroll);
}

void Form1::btnTabCondition_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(ui)[2], subScroll);
}

void Form1::btnTabParameter_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(ui)[3], subScroll);
}

void Form1::btnTabAdvanced_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(ui)[4], subScroll);
}

// Each opening copies exposure time and gain from the parameter page into the debug page's own
// fields, so values typed there earlier are overwritten.
void Form1::btnTabDebug_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(ui)[5], subScroll);
    ui.txtParaTime2->setText(ui.txtParaTime->text());
    ui.txtParaGain2->setText(ui.txtParaGain->text());
}

// --------------------------------------------------------- settings sub-screen

void Form1::btnSoftSetting_Click() {
    ui.panelMain->setEnabled(false);
    ui.panelMain->hide();
    ui.panelMain->repaint();
    ui.groupBoxSub->setEnabled(true);
    ui.groupBoxSub->show();
    ui.groupBoxSub->repaint();
    // The log takes the focus for a moment so that its newest line is scrolled into view. The
    // focus then passes to the first tab, which keeps later key presses out of the log.
    ui.txtDisp->moveCursor(QTextCursor::End);
    ui.txtDisp->setFocus();
    ui.txtDisp->ensureCursorVisible();
    ui.btnTabSoftSetting->setFocus();
    subScroll->toStart();  // the focus on the strip must not leave the page scrolled to its foot
}

// Mirrors btnSoftSetting_Click, then applies the stored marker state again once the main panel is
// visible. The selected tab is left alone, so the settings reopen on the same page.
void Form1::btnBack_Click() {
    ui.groupBoxSub->setEnabled(false);
    ui.groupBoxSub->hide();
    ui.groupBoxSub->repaint();
    ui.panelMain->setEnabled(true);
    ui.panelMain->show();
    ui.panelMain->repaint();
    dispMarker(PbolMarkerFlg);
}

void Form1::btnSoftInfo_Click() {
    // Lives on the stack: exec blocks until the dialog closes, and the dialog is destroyed on
    // return.
    FormInfo info(this);
    info.exec();
}

// ------------------------------------------------------------ screen switching

void Form1::ViewMenu() {
    // Cleared before the screen runs. A 1 left from an earlier close would otherwise send the user
    // to the menu again, and a 99 would end the program, although neither was asked for this time.
    PintBranch = 0;
    ui.panelMain->hide();
    frmMenu->exec();
    followBranch(*this, PintBranch, ui.panelMain);
}

void Form1::ViewEasyDisp() {
    // The title is taken from the menu's first device button, and it must be set before exec,
    // because the screen places its alert by the width of the title text when it is shown.
    setBackColor(frmEasyDisp->lblTitle, kDeviceBack);
    frmEasyDisp->lblTitle->setText(frmMenu->btnDev1Sel1->text());
    // Turns saving on before the screen opens. If it was off, this raises toggled and the save
    // handler runs at this point. The screen's own buttons turn it off again on the way out.
    ui.chkFileSave->setChecked(true);
    PintBranch = 0;
    ui.panelMain->hide();
    frmEasyDisp->exec();
    followBranch(*this, PintBranch, ui.panelMain);
}

// The next screen opens from the event queue, after the showing that asked
// for it has returned, so screens never nest.
void Form1::DelViewTargetScreen(int branch) {
    // Waits on each call, whatever the branch; only branch 1 then queues a screen. The call that
    // reached here through followBranch returns first, so going back and forth between screens
    // does not deepen the stack.
    pause(20);
    if (branch == 1)
        QMetaObject::invokeMethod(
            this, [this] { ViewMenu(); }, Qt::QueuedConnection);
}

void Form1::btnMenu_Click() {
    // Saving is off before the menu opens, the same state the inspection screen's menu button
    // leaves behind.
    ui.chkFileSave->setChecked(false);
    ViewMenu();
}

void Form1::btnEasyDisp_Click() { ViewEasyDisp(); }

}  // namespace Lumedra
