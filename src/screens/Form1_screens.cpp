#include <QTextCursor>

#include "core/Form1.h"
#include "graphs/SpectrumChart.h"
#include "screens/FormEasyDisp.h"
#include "screens/FormInfo.h"
#include "screens/FormMenu.h"
#include "screens/Layout.h"
#include "screens/QtMainScreen.h"
#include "screens/QtScreenLook.h"
#include "screens/QtSubScreenScroll.h"

namespace Lumedra {

namespace {

void put(QWidget* w, const Rect& r) { w->setGeometry(r.x, r.y, r.w, r.h); }

struct TabPage {
    QPushButton* tab;
    QGroupBox* page;
};

// The pages in the order of their tabs in the strip.
std::array<TabPage, kTabCount> tabPages(const Form1& f) {
    return {{{f.btnTabSoftSetting, f.groupBoxSoftSetting},
             {f.btnTabChCorrect, f.groupBoxChCorrect},
             {f.btnTabCondition, f.groupBoxCondition},
             {f.btnTabParameter, f.groupBoxParameter},
             {f.btnTabAdvanced, f.groupBoxAdvanced},
             {f.btnTabDebug, f.groupBoxDebug}}};
}

// After btnVirtualTabAllDisable: the chosen page and its tab.
// A page opens at its top-left corner, wherever the last one was scrolled.
void showPage(const TabPage& p, SubScreenScroll* scroll) {
    p.page->setEnabled(true);
    p.page->show();
    scroll->toStart();
    p.page->repaint();
    setBackColor(p.tab, kLightCyan);
}

// What the main window does when a modal screen has closed.
void followBranch(Form1& f) {
    if (f.PintBranch == 99)
        f.AppClose();
    else if (f.PintBranch == 1)
        f.DelViewTargetScreen(1);
    else
        f.panelMain->show();
}

}  // namespace

// ------------------------------------------------------------------ relocation

void Form1::RelocationForm() {
    subScroll = arrangeMainScreen(*this);
    setBackColor(this, kScreenBack);
    setBackColor(panelMain, kScreenBack);
    setBackColor(panelVirtualTab, kTabStripBack);
    setBackColor(subScroll->pinBand, kScreenBack);
    const QRect screen = screenBounds(this);
    RelocationFormMessage(screen.width(), screen.height());
    RelocationFormMain(screen.width(), screen.height());
    RelocationFormSub(screen.width(), screen.height());
}

void Form1::RelocationFormMessage(int intSysWidth, int intSysHeight) {
    put(labelGeneralMessage, layoutMessageLabel(intSysWidth, intSysHeight));
}

void Form1::RelocationFormMain(int intSysWidth, int intSysHeight) {
    // The reference sizes, not the controls' current ones: the layout keeps
    // its figures whatever the font, and laying out twice changes nothing.
    const MainLayout m = layoutMain(intSysWidth, intSysHeight, MainDesign{});

    put(panelMain, m.panel);
    btnCalLoad1->setText(QStringLiteral("検量式"));
    btnCalLoad2->hide();
    lblCalcFileName2->hide();

    put(panelJudge1, m.judge1);
    put(lblCalcAns1, m.calcAns);
    put(lblCalcMoji1, m.calcMoji);
    panelJudge2->move(m.judge2.x, m.judge2.y);
    panelJudge2->hide();

    put(chart1, m.chart1);
    put(chart2, m.chart2);

    const std::array<QPushButton*, kMainButtons> column{
        btnMeasureOne, btnMeasure,     btnMarker,   btnLatest, btnGrid,
        btnClear,      btnSoftSetting, btnEasyDisp, btnMenu,   btnEnd};
    for (int i = 0; i < kMainButtons; ++i) put(column[i], m.buttons[i]);
    btnMarker->show();
    btnGrid->show();

    put(label21, m.fileNumCaption);
    put(lblFileNum, m.fileNum);
    put(label16, m.fileNameCaption);
    put(lblFileName, m.fileName);
    put(btnCalLoad1, m.calLoad);
    put(lblCalcFileName1, m.calFileName);
    put(panelUpperButtons, m.upperButtons);
    put(chkFileSave, m.upperButton[0]);
    put(btnFileRead, m.upperButton[1]);
    put(btnMonitor, m.upperButton[2]);
}

void Form1::RelocationFormSub(int intSysWidth, int intSysHeight) {
    const SubLayout s = layoutSub(intSysWidth, intSysHeight);
    put(groupBoxSub, s.box);
    subScroll->place(s);
    for (const TabPage& p : tabPages(*this)) p.page->move(s.page.x, s.page.y);
    put(txtDisp, s.logBox);
    subScroll->holdSideways(txtDisp, s.logBox.x);
    put(panelVirtualTab, s.tabStrip);
    subScroll->pin(btnSoftInfo, s.softInfo, s.pinnedSoftInfo);
    subScroll->pin(btnBack, s.back, s.pinnedBack);
    const auto pages = tabPages(*this);
    for (int i = 0; i < kTabCount; ++i) put(pages[i].tab, s.tabs[i]);

    // Channel correction: one device, no wavelength-axis row.
    setBackColor(lblDevice1, kDeviceBack);
    setBackColor(lblDevice2, kDevice2Back);
    lblDevice2->hide();
    groupDevice2->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{lblFileWLAxis1, txtWLAxisFile1, btnOpenWLAxis1,
                                                      lblFileWLAxis2, txtWLAxisFile2, btnOpenWLAxis2})
        w->hide();

    // Conditions: one judgement row.
    lblJudgeFormula1->setText(QStringLiteral("判定値"));
    panelConditionJudge2->hide();

    // Advanced: one formula, centred.
    btnCalLoad1Adv->setText(QStringLiteral("検量式読込"));
    groupBoxCalibrate1->move(centred(kPageWidth, 0, kCalibrateWidth, 0).x, kCalibrateTop);
    groupBoxCalibrate2->hide();

    // Tabs: the software settings page is selected.
    btnVirtualTabAllDisable();
    showPage(pages[0], subScroll);

    groupBoxGate->hide();
    lblParaTimeDefault->show();
    txtParaTimeDefault->show();
    lblParaTimeDefaultUnit->show();

    panelRCTG->show();
    panelPMA->hide();
    const Point c = centred(kPageWidth, kPageHeight, kRctgPanelWidth, kRctgPanelHeight);
    panelRCTG->move(c.x, c.y);
    lblParaGainCommentary->setText(QStringLiteral("(0:Low / 1:High)"));
    txtParaGain->setText(QStringLiteral("0"));

    groupDebugRCTG->show();
    groupDebugRCTG->move(20, 25);
    groupDebugPMA->hide();
    groupDebugPMA->move(20, 25);
}

// ------------------------------------------------------------------------ tabs

void Form1::dispVirtualTabWidth() {
    panelVirtualTab->resize(
        tabStripWidth(panelVirtualTab->width(), PbolDebugButtonVisible, PbolAdvancedButtonVisible,
                      btnTabDebug->width(), btnTabAdvanced->width()),
        panelVirtualTab->height());
}

void Form1::btnVirtualTabAllDisable() {
    for (const TabPage& p : tabPages(*this)) {
        p.page->setEnabled(false);
        p.page->hide();
        p.page->repaint();
        setBackColor(p.tab, Qt::transparent);
    }
    setButtonTextColor();
}

// The settings entries turn red while a reference spectrum is missing.
void Form1::setButtonTextColor() {
    const QColor text = PbolWhiteFlg1 && PbolDarkFlg1 ? systemControlTextColor() : kAlarmRed;
    for (QPushButton* entry : {btnSoftSetting, btnTabChCorrect}) setForeColor(entry, text);
    showAlerts();  // the working screens say it too
}

void Form1::btnTabSoftSetting_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(*this)[0], subScroll);
}

void Form1::btnTabChCorrect_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(*this)[1], subScroll);
}

void Form1::btnTabCondition_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(*this)[2], subScroll);
}

void Form1::btnTabParameter_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(*this)[3], subScroll);
}

void Form1::btnTabAdvanced_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(*this)[4], subScroll);
}

void Form1::btnTabDebug_Click() {
    btnVirtualTabAllDisable();
    showPage(tabPages(*this)[5], subScroll);
    txtParaTime2->setText(txtParaTime->text());
    txtParaGain2->setText(txtParaGain->text());
}

// --------------------------------------------------------- settings sub-screen

void Form1::btnSoftSetting_Click() {
    panelMain->setEnabled(false);
    panelMain->hide();
    panelMain->repaint();
    groupBoxSub->setEnabled(true);
    groupBoxSub->show();
    groupBoxSub->repaint();
    txtDisp->moveCursor(QTextCursor::End);
    txtDisp->setFocus();
    txtDisp->ensureCursorVisible();
    btnTabSoftSetting->setFocus();
    subScroll->toStart();  // the focus on the strip must not leave the page scrolled to its foot
}

void Form1::btnBack_Click() {
    groupBoxSub->setEnabled(false);
    groupBoxSub->hide();
    groupBoxSub->repaint();
    panelMain->setEnabled(true);
    panelMain->show();
    panelMain->repaint();
    dispMarker(PbolMarkerFlg);
}

void Form1::btnSoftInfo_Click() {
    FormInfo info(this);
    info.exec();
}

// ------------------------------------------------------------ screen switching

void Form1::ViewMenu() {
    PintBranch = 0;
    panelMain->hide();
    frmMenu->exec();
    followBranch(*this);
}

void Form1::ViewEasyDisp() {
    setBackColor(frmEasyDisp->lblTitle, kDeviceBack);
    frmEasyDisp->lblTitle->setText(frmMenu->btnDev1Sel1->text());
    chkFileSave->setChecked(true);
    PintBranch = 0;
    panelMain->hide();
    frmEasyDisp->exec();
    followBranch(*this);
}

// The next screen opens from the event queue, after the showing that asked
// for it has returned, so screens never nest.
void Form1::DelViewTargetScreen(int branch) {
    pause(20);
    if (branch == 1)
        QMetaObject::invokeMethod(
            this, [this] { ViewMenu(); }, Qt::QueuedConnection);
}

void Form1::btnMenu_Click() {
    chkFileSave->setChecked(false);
    ViewMenu();
}

void Form1::btnEasyDisp_Click() { ViewEasyDisp(); }

}  // namespace Lumedra
