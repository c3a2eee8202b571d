// Barcode entry: the mode toggle shared with the inspection screen, and the
// barcode field, where the Enter that ends a scan starts a measurement.

#include "core/Form1.h"
#include "screens/FormEasyDisp.h"

namespace Lumedra {

namespace {
// A code shorter than this is a misread, not a sample.
constexpr int kBarcodeMinLength = 5;

void setFieldBackground(QLineEdit* field, const QColor& colour) {
    QPalette p = field->palette();
    p.setColor(QPalette::Base, colour);
    field->setPalette(p);
}
}  // namespace

void Form1::showBarcodeMode() {
    btnBarcode->setText(PbolBarcode ? QStringLiteral("レ") : QString(QChar(0x3000)));
    txtBarcode->setVisible(PbolBarcode);
    lblBarcode->setVisible(PbolBarcode);
    if (!frmEasyDisp) return;
    frmEasyDisp->btnAutoTrigger->setText(btnBarcode->text());
    frmEasyDisp->txtBarcode->setVisible(PbolBarcode);
    frmEasyDisp->lblBarcode->setVisible(PbolBarcode);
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

bool Form1::txtBarcode_KeyDown(int key) {
    // The first key after a completed code starts the next one.
    if (PbolBarcodeEnter) {
        txtBarcode->clear();
        PbolBarcodeEnter = false;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (txtBarcode->text().size() < kBarcodeMinLength)
        subBeepError();
    else
        subMeasureOneStart();
    PbolBarcodeEnter = true;
    return true;
}

void Form1::txtBarcode_Enter() { setFieldBackground(txtBarcode, QColor(173, 216, 230)); }

void Form1::txtBarcode_Leave() { setFieldBackground(txtBarcode, Qt::white); }

}  // namespace Lumedra
