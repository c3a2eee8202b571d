// Barcode entry: the mode toggle shared with the inspection screen, and the
// barcode field, where the Enter that ends a scan starts a measurement.

#include "core/Form1.h"
#include "io/BarcodeEntry.h"
#include "screens/FormEasyDisp.h"
#include "screens/QtScreenLook.h"

namespace Lumedra {

void Form1::showBarcodeMode() {
    const QString toggle = optionMark(PbolBarcode);
    btnBarcode->setText(toggle);
    txtBarcode->setVisible(PbolBarcode);
    lblBarcode->setVisible(PbolBarcode);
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
        txtBarcode->clear();  // the code the rows are written with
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
    QLineEdit* field = PintScreen == 2 && frmEasyDisp ? frmEasyDisp->txtBarcode : txtBarcode;
    return field->isVisible() ? field : nullptr;
}

void Form1::btnBarcode_Click() {
    PbolBarcode = !PbolBarcode;
    showBarcodeMode();
    if (PbolBarcode) txtBarcode->setFocus();
}

bool Form1::txtBarcode_KeyDown(int key) { return barcodeKeyDown(key, txtBarcode); }

void Form1::txtBarcode_Enter() { setBackColor(txtBarcode, kFieldFocused); }

void Form1::txtBarcode_Leave() { setBackColor(txtBarcode, kFieldBack); }

}  // namespace Lumedra
