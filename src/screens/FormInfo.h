#pragma once
#include <QDialog>

#include "screens/Controls.h"
#include "screens/QtWindowManager.h"

namespace Lumedra {

// The information screen: program, version and the spectrometers it serves.
// An ordinary framed window at its design size, made anew for every opening.
// Where no window manager frames it (a kiosk station), it draws its own
// border and caption bar, with a close box, round its design area.
class FormInfo : public QDialog {
    Q_OBJECT
public:
    explicit FormInfo(QWidget* owner, bool framedBySystem = windowManagerRunning());

    void RelocationFormComponents();
    void btnClose_Click();
    bool drawsOwnFrame() const { return lblCaption != nullptr; }

    QLabel* lblAppName = makeLabel(this, "lblAppName", QString());
    QLabel* lblType = makeLabel(this, "lblType", QString());
    QLabel* lblVersion = makeLabel(this, "lblVersion", QString());
    QLabel* lblSpecType = makeLabel(this, "lblSpecType", QString());
    QLabel* lblCopyright = makeLabel(this, "lblCopyright", QString());
    QLabel* label1 = makeLabel(this, "label1", QString());
    QPushButton* btnClose = makeButton(this, "btnClose", QStringLiteral("Close"));
    // The own frame's caption bar and close box; null while the system frames the window.
    QLabel* lblCaption = nullptr;
    QPushButton* btnCaptionClose = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void drawOwnFrame();
};

}  // namespace Lumedra
