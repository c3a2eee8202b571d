// Barcode entry: the mode toggle shared with the inspection screen, and the
// barcode field, where the Enter that ends a scan starts a measurement.

#include "core/Form1.h"
#include "io/BarcodeEntry.h"
#include "screens/FormEasyDisp.h"
#include "screens/QtScreenLook.h"
#include "screens/StationAlerts.h"

namespace Lumedra {

void Form1::showBarcodeMode() {
    barcodeNotice_.clear();  // a word on the last scan belongs to the mode it was said in
    showAlerts();
    const QString toggle = optionMark(PbolBarcode);
    ui.btnBarcode->setText(toggle);
    ui.txtBarcode->setVisible(PbolBarcode);
    ui.lblBarcode->setVisible(PbolBarcode);
    if (!frmEasyDisp) return;
    frmEasyDisp->btnAutoTrigger->setText(toggle);
    frmEasyDisp->txtBarcode->setVisible(PbolBarcode);
    frmEasyDisp->lblBarcode->setVisible(PbolBarcode);
}

bool Form1::barcodeKeyDown(int key, QLineEdit* field) {
    const bool isEnter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const BarcodeKey action =
        BarcodeEntry(PbolBarcodeEnter).keyDown(isEnter, static_cast<std::size_t>(field->text().size()));
    if (action.clearField) {
        field->clear();
        ui.txtBarcode->clear();  // the code the rows are written with
    }
    // A refused code is said on the screen until the next key; so is a stray scan's word.
    const QString notice = action.refuse ? QString::fromUtf8(kScanTooShort) : QString();
    if (notice != barcodeNotice_) {
        barcodeNotice_ = notice;
        showAlerts();
    }
    if (action.refuse) subBeepError();
    if (action.measure) {
        pendingTrigger_ = JournalTrigger::Barcode;
        subMeasureOneStart();
    }
    return action.taken;
}

QLineEdit* Form1::scanField() const {
    if (!PbolBarcode) return nullptr;
    QLineEdit* field = PintScreen == 2 && frmEasyDisp ? frmEasyDisp->txtBarcode : ui.txtBarcode;
    return field->isVisible() ? field : nullptr;
}

bool Form1::strayScan() {
    // With the link on, a code that missed its field is left to the control in focus.
    if (PbolBarcode) return false;
    barcodeNotice_ = QString::fromUtf8(kScanWhileLinkOff);
    subBeepError();
    showAlerts();
    return true;
}

void Form1::btnBarcode_Click() {
    PbolBarcode = !PbolBarcode;
    showBarcodeMode();
    if (PbolBarcode) ui.txtBarcode->setFocus();
}

bool Form1::txtBarcode_KeyDown(int key) { return barcodeKeyDown(key, ui.txtBarcode); }

void Form1::txtBarcode_Enter() { setBackColor(ui.txtBarcode, kFieldFocused); }

void Form1::txtBarcode_Leave() { setBackColor(ui.txtBarcode, kFieldBack); }

}  // namespace Lumedra
