#pragma once
#include "screens/Controls.h"
#include "screens/QtStationScreen.h"

namespace Lumedra {

class Form1;
class OperatorDialogs;

// The menu screen: the first screen after start-up. It checks the
// spectrometer connection, leads to the graph view by the judgement
// selection, or ends the station. Created once; closing only hides it.
class FormMenu : public StationScreen {
    Q_OBJECT
public:
    // dialogs: where the end question is asked.
    FormMenu(Form1* owner, OperatorDialogs& dialogs);

    void RelocationFormComponents();
    // The layout for a screen of the given size (the relocation uses the
    // screen that holds the window).
    void layOut(int W, int H);
    void SelectButtonControl();
    void AllEnable(bool flg);
    void FormMenu_Shown();
    void btnDeviceCheck_Click();
    void btnDev1Sel1_Click();
    void btnClose_Click();

    Form1* owner;
    OperatorDialogs& dialogs;
    QLabel* lblTitle = makeLabel(this, "lblTitle", QStringLiteral("メニュー"));
    QGroupBox* groupDevice = makeGroup(this, "groupDevice", QStringLiteral("接続されているデバイス"));
    QLabel* lblDeviceName = makeLabel(groupDevice, "lblDeviceName", QString());
    QPushButton* btnDeviceCheck = makeButton(groupDevice, "btnDeviceCheck", QStringLiteral("接続確認"));
    QPushButton* btnDev1Sel1 = makeButton(this, "btnDev1Sel1", QStringLiteral("判定1"));
    QPushButton* btnDev2Sel1 = makeButton(this, "btnDev2Sel1", QStringLiteral("判定2"));
    QPushButton* btnClose = makeButton(this, "btnClose", QStringLiteral("Ｃｌｏｓｅ"));

protected:
    void shownByStation() override { FormMenu_Shown(); }
};

}  // namespace Lumedra
