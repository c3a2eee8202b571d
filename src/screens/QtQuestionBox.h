#pragma once
// The station's Yes/No question (the end of the program, changes to the
// spectrometer): caption "確認", a question mark, "はい" and "いいえ" at the
// size of the graph view's command buttons so that they are hit as surely,
// and "いいえ" the default, so that a stray Enter changes nothing. Where no
// window manager frames it (a kiosk station), it draws its own border and
// caption bar, so that it stands apart from the screen behind it.

#include <QDialog>

#include "screens/Controls.h"
#include "screens/QtWindowManager.h"

namespace Lumedra {

class QuestionBox : public QDialog {
    Q_OBJECT
public:
    QuestionBox(QWidget* owner, const QString& text, const QString& caption,
                bool framedBySystem = windowManagerRunning());

    // True only when the operator answered "はい".
    bool ask();
    bool drawsOwnFrame() const { return lblCaption != nullptr; }

    QLabel* lblIcon = makeLabel(this, "lblIcon", QString());
    QLabel* lblText = makeLabel(this, "lblText", QString());
    QPushButton* btnYes = makeButton(this, "btnYes", QStringLiteral("はい"));
    QPushButton* btnNo = makeButton(this, "btnNo", QStringLiteral("いいえ"));
    // The own frame's caption bar; null while the system frames the window.
    QLabel* lblCaption = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace Lumedra
