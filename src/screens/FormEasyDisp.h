#pragma once
#include <QDialog>

#include "screens/Controls.h"

namespace Lumedra {

class Form1;

// The inspection screen: large estimate and judgement, barcode, measure.
class FormEasyDisp : public QDialog {
    Q_OBJECT
public:
    explicit FormEasyDisp(Form1* owner);

    Form1* owner;
    QLabel* lblTitle = makeLabel(this, "lblTitle", QString());
    QLabel* lblCalcAns = makeLabel(this, "lblCalcAns", QStringLiteral("0.00"));
    QLabel* lblCalcMoji = makeLabel(this, "lblCalcMoji", QStringLiteral("-"));
    QLabel* lblDataNum = makeLabel(this, "lblDataNum", QStringLiteral("0"));
    QLabel* lblSaveFileName = makeLabel(this, "lblSaveFileName", QString());
    QLabel* lblBarcode = makeLabel(this, "lblBarcode", QStringLiteral("バーコード"));
    QLineEdit* txtBarcode = makeEdit(this, "txtBarcode", QString(), 32);
    QPushButton* btnBarcode = makeButton(this, "btnBarcode", QStringLiteral("バ"));
    QPushButton* btnMeasure = makeButton(this, "btnMeasure", QStringLiteral("計   測"));
    QPushButton* btnGraphMode = makeButton(this, "btnGraphMode", QStringLiteral("グラフ表示"));
    QPushButton* btnMenu = makeButton(this, "btnMenu", QStringLiteral("メニュー"));
    QPushButton* btnEnd = makeButton(this, "btnEnd", QStringLiteral("終 了"));
};

}  // namespace Lumedra
