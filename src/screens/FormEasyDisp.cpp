/*
 * Runs the large-type inspection screen as a front for the main form: it shows the form's file
 * name, count and alerts, and passes measuring and barcode input back to it. The constructor
 * styles and wires the controls, then lays them out for the screen that holds the window. Each
 * showing refreshes the texts from the form's labels. A command that closes the screen first
 * writes the form's state, PintBranch above all, and then ends the modal loop, after which the
 * form decides what comes next.
 */
#include "screens/FormEasyDisp.h"

#include <algorithm>

#include "core/Form1.h"
#include "io/QtStrayScan.h"
#include "screens/Layout.h"
#include "screens/QtControlEvents.h"
#include "screens/QtScreenLook.h"

namespace Lumedra {

namespace {
void put(QWidget* w, const Rect& r) { w->setGeometry(r.x, r.y, r.w, r.h); }
}  // namespace

// The controls already exist when the body starts, since the class creates them in its member
// initialisers. In here the name owner means the parameter, which hides the member of the same
// name but holds the same pointer.
FormEasyDisp::FormEasyDisp(Form1* owner, OperatorDialogs& dialogs)
    : StationScreen(owner, Qt::Dialog | Qt::FramelessWindowHint), owner(owner), dialogs(dialogs) {
    setWindowTitle(QStringLiteral("Tavrilo"));
    lblTitle->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblCalcAns->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblCalcAns->setAlignment(Qt::AlignCenter);
    setBackColor(lblCalcAns, kEstimateBack);
    setForeColor(lblCalcAns, kEstimateText);
    lblCalcMoji->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblCalcMoji->setAlignment(Qt::AlignCenter);
    setBackColor(lblCalcMoji, kJudgeNone);  // no pass colour before a result
    styleAlert(lblAlert, lblTitle, 18);

    panelInfo->setFrameStyle(QFrame::Box | QFrame::Plain);
    for (QFrame* row : {panelFileName, panelDataNum, panelAutoTrigger, panelBarcode})
        row->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (QLabel* caption : {label1, label2, lblAutoTrigger, lblBarcode}) {
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setForeColor(caption, kNavy);
    }
    for (QLabel* value : {lblSaveFileName, lblDataNum}) {
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setForeColor(value, kNavy);
    }
    styleSquareButton(btnAutoTrigger);
    // The barcode field and its caption start hidden; showBarcodeState brings them in line with
    // the owner's flag at each showing.
    lblBarcode->hide();
    txtBarcode->hide();

    setForeColor(btnMeasure, kCaptionBlue);
    markCommandButton(btnMeasure);

    connect(btnMeasure, &QPushButton::clicked, this, [this] { btnMeasure_Click(); });
    connect(btnGraphMode, &QPushButton::clicked, this, [this] { btnGraphMode_Click(); });
    connect(btnMenu, &QPushButton::clicked, this, [this] { btnMenu_Click(); });
    connect(btnEnd, &QPushButton::clicked, this, [this] { btnEnd_Click(); });
    connect(btnAutoTrigger, &QPushButton::clicked, this, [this] { btnAutoTrigger_Click(); });
    auto* events = new ControlEvents(this);
    events->onClick(lblAutoTrigger, [this] { btnAutoTrigger_Click(); });
    events->onKeyDown(txtBarcode, [this](int key) { return txtBarcode_KeyDown(key); });
    (new StrayScanWatch(this, [owner] { return owner->strayScan(); }))->watch(this);

    // Comes last, because layOut measures text and places controls that must have their styles by
    // then.
    RelocationFormComponents();
}

void FormEasyDisp::RelocationFormComponents() {
    setBackColor(this, kScreenBack);
    setBackColor(panelInfo, kScreenBack);
    const QRect screen = screenBounds(this);
    layOut(screen.width(), screen.height());
}

void FormEasyDisp::layOut(int W, int H) {
    // One factor scales each font from its design size, so the proportions between the texts hold
    // on any screen: with k = 1.5 the 16 point captions become 24 point.
    const double k = typeScale(W, H);
    setFont(screenFont(16 * k));
    lblTitle->setFont(screenFont(26.25 * k, true));
    lblCalcAns->setFont(screenFont(110 * k, true));
    lblCalcMoji->setFont(screenFont(129.75 * k, true));
    lblAlert->setFont(screenFont(18 * k, true));
    for (QLabel* l : {label1, label2, lblAutoTrigger, lblBarcode, lblSaveFileName, lblDataNum})
        l->setFont(screenFont(16 * k, true));
    txtBarcode->setFont(screenFont(16 * k));
    btnAutoTrigger->setFont(screenFont(18 * k, true));
    for (QPushButton* b : {btnMeasure, btnGraphMode, btnMenu, btnEnd}) b->setFont(screenFont(22 * k, true));

    const EasyDispLayout e = layoutEasyDisp(W, H);
    put(lblTitle, e.title);
    put(lblCalcAns, e.calcAns);
    put(lblCalcMoji, e.calcMoji);
    put(btnMeasure, e.buttons[0]);
    put(btnGraphMode, e.buttons[1]);
    put(btnMenu, e.buttons[2]);
    put(btnEnd, e.buttons[3]);
    put(panelInfo, e.info);
    put(panelFileName, e.rows[0]);
    put(panelDataNum, e.rows[1]);
    put(panelAutoTrigger, e.rows[2]);
    put(panelBarcode, e.rows[3]);
    put(label1, e.captions[0]);
    put(label2, e.captions[1]);
    put(lblAutoTrigger, e.captions[2]);
    put(lblBarcode, e.captions[3]);
    put(lblSaveFileName, e.saveFileName);
    put(lblDataNum, e.dataNum);
    put(btnAutoTrigger, e.autoTrigger);
    put(txtBarcode, e.barcode);
    showAlert(lblAlert->text());  // placed again in the title's new size
}

// Reached through shownByStation. The labels are copies, taken at this moment from the main form,
// so they show the file set as it stands when the screen opens.
void FormEasyDisp::FormEasyDisp_Shown() {
    owner->PintScreen = 2;
    coverScreen(this);
    lblSaveFileName->setText(owner->ui.lblFileName->text());
    lblDataNum->setText(owner->ui.lblFileNum->text());
    showBarcodeState();
    owner->showAlerts();  // placed beside the title it now has
}

void FormEasyDisp::showAlert(const QString& text) {
    // Right of the centred title, as wide as its text where there is room.
    constexpr int kMargin = 8;
    const int titleWidth = lblTitle->fontMetrics().horizontalAdvance(lblTitle->text());
    const int room = (lblTitle->width() - titleWidth) / 2 - 2 * kMargin;
    // The alert may use the free space on one side of the title. With a 1200 wide label and a 300
    // wide title, room is 450 - 16 = 434; a 200 wide text then gets 224, and a 600 wide one is
    // held to 434. A title that fills the label makes room negative, and the outer max turns that
    // into 0.
    const int width = std::max(0, std::min(lblAlert->fontMetrics().horizontalAdvance(text) + 24, room));
    lblAlert->setText(text);
    // Sets the right edge 8 pixels inside the label. For the 224 wide alert above, x is 1200 - 224
    // - 8 = 968. Top and bottom each keep 6 pixels.
    lblAlert->setGeometry(lblTitle->width() - width - kMargin, kMargin - 2, width,
                          lblTitle->height() - 2 * kMargin + 4);
    lblAlert->setVisible(!text.isEmpty());
}

void FormEasyDisp::showBarcodeState() {
    owner->showBarcodeMode();
    // With the link on, the field takes the focus so that a scan can be typed straight into it.
    if (owner->PbolBarcode) txtBarcode->setFocus();
}

void FormEasyDisp::btnAutoTrigger_Click() {
    // The flag belongs to the owner, so the main screen's barcode option changes with it.
    owner->PbolBarcode = !owner->PbolBarcode;
    showBarcodeState();
}

// The copy is made before the current key enters the field, so it runs one character behind. For
// the code AB1 the copies are empty, A and AB, and the key press of Enter copies the full AB1. The
// copy therefore has to come before barcodeKeyDown, which acts on Enter.
bool FormEasyDisp::txtBarcode_KeyDown(int key) {
    // The main screen's field holds the code the rows are written with.
    owner->ui.txtBarcode->setText(txtBarcode->text());
    return owner->barcodeKeyDown(key, txtBarcode);
}

// The gate is prepared before the measurement starts. The click may have moved the focus to the
// button, so it goes back to the barcode field for the next scan.
void FormEasyDisp::btnMeasure_Click() {
    owner->gateMeasureInit();
    owner->subMeasureOneStart();
    if (owner->PbolBarcode) txtBarcode->setFocus();
}

// PintBranch is left at the 0 set by ViewEasyDisp, which makes the form show its graph view again.
void FormEasyDisp::btnGraphMode_Click() {
    owner->PintScreen = 3;
    owner->ui.chkFileSave->setChecked(false);
    leave();
}

void FormEasyDisp::btnMenu_Click() {
    owner->ui.chkFileSave->setChecked(false);
    owner->PintScreen = 3;
    // Has to be set before leave, since the form reads it as soon as exec returns; 1 makes it
    // queue the menu.
    owner->PintBranch = 1;
    leave();
}

void FormEasyDisp::btnEnd_Click() {
    // Asked before anything is changed: on a no the screen stays up with saving still on.
    if (!dialogs.askYesNo("本当に終了してもよろしいですか？", "確認")) return;
    owner->ui.chkFileSave->setChecked(false);
    owner->PintBranch = 99;
    leave();
}

// Ends the exec call in ViewEasyDisp. The dialog result is not looked at there; PintBranch carries
// the choice.
void FormEasyDisp::leave() { done(QDialog::Accepted); }

}  // namespace Lumedra
