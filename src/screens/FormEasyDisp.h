#pragma once
#include "screens/Controls.h"
#include "screens/QtStationScreen.h"

namespace Lumedra {

class Form1;
class OperatorDialogs;

// The inspection screen: the estimate and its judgement in very large type,
// the file set being written, the barcode field and four large commands.
// It has no processing of its own; everything acts on its owner. Created
// once; closing only hides it. Saving is on for as long as it is up.
class FormEasyDisp : public StationScreen {
    Q_OBJECT
public:
    // dialogs: where the end question is asked.
    FormEasyDisp(Form1* owner, OperatorDialogs& dialogs);

    void RelocationFormComponents();
    // The layout for a screen of the given size (the relocation uses the
    // screen that holds the window).
    void layOut(int W, int H);
    void FormEasyDisp_Shown();
    void btnMeasure_Click();
    void btnGraphMode_Click();
    void btnMenu_Click();
    void btnEnd_Click();
    void btnAutoTrigger_Click();
    // Runs before the key's character enters the field; true when the key
    // was consumed (Enter).
    bool txtBarcode_KeyDown(int key);
    // The station's alerts; empty hides them.
    void showAlert(const QString& text);

    Form1* owner;
    OperatorDialogs& dialogs;
    QLabel* lblTitle = makeLabel(this, "lblTitle", QStringLiteral("タイトル"));
    // The station's alerts (StationAlerts), in the title bar right of the title.
    QLabel* lblAlert = makeLabel(lblTitle, "lblAlert", QString());
    QLabel* lblCalcAns = makeLabel(this, "lblCalcAns", QStringLiteral("0.00"));
    QLabel* lblCalcMoji = makeLabel(this, "lblCalcMoji", QStringLiteral("-"));
    QFrame* panelInfo = makePanel(this, "panelInfo");
    QFrame* panelFileName = makePanel(panelInfo, "panelFileName");
    QLabel* label1 = makeLabel(panelFileName, "label1", QStringLiteral("保存ファイル名 ："));
    QLabel* lblSaveFileName = makeLabel(panelFileName, "lblSaveFileName", QStringLiteral("File Name"));
    QFrame* panelDataNum = makePanel(panelInfo, "panelDataNum");
    QLabel* label2 = makeLabel(panelDataNum, "label2", QStringLiteral("計測数 ："));
    QLabel* lblDataNum = makeLabel(panelDataNum, "lblDataNum", QStringLiteral("0"));
    QFrame* panelAutoTrigger = makePanel(panelInfo, "panelAutoTrigger");
    QLabel* lblAutoTrigger = makeLabel(panelAutoTrigger, "lblAutoTrigger", QStringLiteral("バーコード連動"));
    QPushButton* btnAutoTrigger = makeButton(panelAutoTrigger, "btnAutoTrigger", QStringLiteral("バ"));
    QFrame* panelBarcode = makePanel(panelInfo, "panelBarcode");
    QLabel* lblBarcode = makeLabel(panelBarcode, "lblBarcode", QStringLiteral("読取り情報 ＞"));
    QLineEdit* txtBarcode = makeEdit(panelBarcode, "txtBarcode", QString(), 32);
    QPushButton* btnMeasure = makeButton(this, "btnMeasure", QStringLiteral("計   測"));
    QPushButton* btnGraphMode = makeButton(this, "btnGraphMode", QStringLiteral("グラフ ＆ 設定"));
    QPushButton* btnMenu = makeButton(this, "btnMenu", QStringLiteral("メニュー"));
    QPushButton* btnEnd = makeButton(this, "btnEnd", QStringLiteral("終   了"));

protected:
    void shownByStation() override { FormEasyDisp_Shown(); }

private:
    // Shows the barcode link's state: the toggle's mark and the field.
    void showBarcodeState();
    // Leaves the screen; the owner acts on PintBranch.
    void leave();
};

}  // namespace Lumedra
