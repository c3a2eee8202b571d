#pragma once
#include <QDialog>

#include "screens/Controls.h"

namespace Lumedra {

class Form1;

// The menu screen: connection check, judgement selection, end.
class FormMenu : public QDialog {
    Q_OBJECT
public:
    explicit FormMenu(Form1* owner);

    Form1* owner;
    QLabel* lblTitle = makeLabel(this, "lblTitle", QStringLiteral("メニュー"));
    QGroupBox* groupDevice = makeGroup(this, "groupDevice", QStringLiteral("接続されているデバイス"));
    QLabel* lblDeviceName = makeLabel(this, "lblDeviceName", QString());
    QPushButton* btnDeviceCheck = makeButton(this, "btnDeviceCheck", QStringLiteral("接続確認"));
    QPushButton* btnDev1Sel1 = makeButton(this, "btnDev1Sel1", QStringLiteral("判定1"));
    QPushButton* btnDev2Sel1 = makeButton(this, "btnDev2Sel1", QStringLiteral("判定2"));
    QPushButton* btnClose = makeButton(this, "btnClose", QStringLiteral("終了"));
};

}  // namespace Lumedra
