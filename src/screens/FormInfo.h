#pragma once
#include <QDialog>

#include "screens/Controls.h"

namespace Lumedra {

// The information screen: program, version and the spectrometers it serves.
// An ordinary framed window at its design size, made anew for every opening.
class FormInfo : public QDialog {
    Q_OBJECT
public:
    explicit FormInfo(QWidget* owner);

    void RelocationFormComponents();
    void btnClose_Click();

    QLabel* lblAppName = makeLabel(this, "lblAppName", QString());
    QLabel* lblType = makeLabel(this, "lblType", QString());
    QLabel* lblVersion = makeLabel(this, "lblVersion", QString());
    QLabel* lblSpecType = makeLabel(this, "lblSpecType", QString());
    QLabel* lblCopyright = makeLabel(this, "lblCopyright", QString());
    QLabel* label1 = makeLabel(this, "label1", QString());
    QPushButton* btnClose = makeButton(this, "btnClose", QStringLiteral("Close"));
};

}  // namespace Lumedra
