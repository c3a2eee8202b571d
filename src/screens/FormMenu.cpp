/*
 * Runs the menu dialog, from sizing its controls to handing the operator's choice to the owning
 * Form1. The constructor sets the fixed looks, connects the buttons and lays everything out once;
 * each showing marks the screen as 1 in the owner and resets the judgement button. Both ways out
 * call done() with the same Accepted result, so the choice travels in the owner's PintScreen and
 * PintBranch, which are set before done().
 */
#include "screens/FormMenu.h"

#include "core/Form1.h"
#include "screens/Layout.h"
#include "screens/QtScreenLook.h"

namespace Lumedra {

namespace {
void put(QWidget* w, const Rect& r) { w->setGeometry(r.x, r.y, r.w, r.h); }
}  // namespace

FormMenu::FormMenu(Form1* owner, OperatorDialogs& dialogs)
    : StationScreen(owner, Qt::Dialog | Qt::FramelessWindowHint), owner(owner), dialogs(dialogs) {
    setWindowTitle(QStringLiteral("Tavrilo"));
    lblTitle->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblTitle->setAlignment(Qt::AlignCenter);
    setForeColor(groupDevice, kNavy);
    lblDeviceName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblDeviceName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setForeColor(lblDeviceName, kPlainText);
    setForeColor(btnDeviceCheck, kPlainText);
    markCommandButton(btnDeviceCheck);

    connect(btnDeviceCheck, &QPushButton::clicked, this, [this] { btnDeviceCheck_Click(); });
    connect(btnDev1Sel1, &QPushButton::clicked, this, [this] { btnDev1Sel1_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });

    RelocationFormComponents();
}

void FormMenu::RelocationFormComponents() {
    setBackColor(this, kScreenBack);
    setBackColor(lblTitle, kTitleBack);
    const QRect screen = screenBounds(this);
    layOut(screen.width(), screen.height());
    // The second judgement button gets a font in layOut but no rectangle, so it stays hidden.
    btnDev2Sel1->hide();
}

void FormMenu::layOut(int W, int H) {
    // Type shrinks with the height below 768: at 614 high k is about 0.8, and size 12 becomes
    // about 9.6.
    const double k = typeScale(W, H);
    setFont(screenFont(12 * k));
    lblTitle->setFont(screenFont(26 * k, true));
    groupDevice->setFont(screenFont(12 * k, true));
    lblDeviceName->setFont(screenFont(14 * k));
    btnDeviceCheck->setFont(screenFont(12 * k));
    btnDev1Sel1->setFont(screenFont(40 * k, true));
    btnDev2Sel1->setFont(screenFont(40 * k, true));
    btnClose->setFont(screenFont(24 * k, true));

    const MenuLayout m = layoutMenu(W, H);
    put(lblTitle, m.title);
    put(groupDevice, m.group);
    // The name and check button are children of groupDevice, so their rectangles count from the
    // group's corner, not the screen's.
    put(lblDeviceName, m.deviceName);
    put(btnDeviceCheck, m.deviceCheck);
    put(btnDev1Sel1, m.select1);
    put(btnClose, m.close);
}

void FormMenu::FormMenu_Shown() {
    owner->PintScreen = 1;
    coverScreen(this);
    SelectButtonControl();
}

void FormMenu::SelectButtonControl() {
    btnDev1Sel1->setEnabled(true);
    setButtonFace(btnDev1Sel1, kDeviceBack, kPlainText);
}

void FormMenu::AllEnable(bool flg) {
    btnDeviceCheck->setEnabled(flg);
    btnClose->setEnabled(flg);
    btnDev1Sel1->setEnabled(flg);
    setButtonFace(btnDev1Sel1, flg ? kDeviceBack : systemControlColor(), kPlainText);
}

void FormMenu::btnDeviceCheck_Click() {
    lblDeviceName->clear();
    lblDeviceName->repaint();
    AllEnable(false);
    // InitApp runs inside this click, before control returns to the event loop, so the emptied
    // name and grey buttons must be painted now.
    repaint();
    owner->InitApp();
    owner->graphClearExe();
    // Undoes AllEnable(false) for the judgement button, face colour included; the other two need
    // only enabling.
    SelectButtonControl();
    btnDeviceCheck->setEnabled(true);
    btnClose->setEnabled(true);
}

void FormMenu::btnDev1Sel1_Click() {
    Form1::PintDeviceSel = 0;
    owner->PintScreen = 3;
    owner->PintBranch = 0;
    done(QDialog::Accepted);
}

void FormMenu::btnClose_Click() {
    // Answering no leaves the menu open and the owner untouched.
    if (!dialogs.askYesNo("本当に終了してもよろしいですか？", "確認")) return;
    owner->ui.chkFileSave->setChecked(false);
    owner->PintBranch = 99;
    done(QDialog::Accepted);
}

}  // namespace Lumedra
