/*
 * Builds a modal question sized from its text and from the screen, and turns the button pressed
 * into a bool. The constructor lays everything out once, from icon and text to buttons and finally
 * a fixed window size. Whether lblCaption exists is the shared state: painting and showing do
 * their extra work only when it does.
 */
#include "screens/QtQuestionBox.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "screens/Layout.h"
#include "screens/QtScreenLook.h"

namespace Lumedra {

namespace {
constexpr int kBorder = 2, kCaptionHeight = 30;
constexpr int kMargin = 20, kIconSize = 48, kButtonGap = 12;
}  // namespace

QuestionBox::QuestionBox(QWidget* owner, const QString& text, const QString& caption, bool framedBySystem)
    : QDialog(owner) {
    setWindowTitle(caption);
    setBackColor(this, kScreenBack);
    const QRect screen = screenBounds(owner ? owner : this);
    // The graph view's command buttons, as laid out for this screen.
    const Rect button = layoutMain(screen.width(), screen.height()).buttons[kMeasureOne];

    const int left = framedBySystem ? 0 : kBorder;
    // Everything below is placed from this inset: 0 and 0 in a system frame, 2 and 32 with the own
    // border and caption bar.
    const int top = framedBySystem ? 0 : kBorder + kCaptionHeight;

    lblIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(kIconSize, kIconSize));
    lblIcon->setGeometry(left + kMargin, top + kMargin, kIconSize, kIconSize);

    lblText->setFont(screenFont(14, true));
    setForeColor(lblText, kPlainText);
    lblText->setText(text);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QFontMetrics fm(lblText->font());
    const int textWidth = fm.horizontalAdvance(text) + 8;
    // Two line breaks count as three lines; the icon's height is the least.
    const int textHeight =
        std::max(kIconSize, (fm.ascent() + fm.descent()) * (int(text.count('\n')) + 1) + 8);
    const int textX = left + kMargin + kIconSize + kMargin;
    lblText->setGeometry(textX, top + kMargin, textWidth, textHeight);

    const int buttonsWidth = 2 * button.w + kButtonGap;
    // The wider of text row and button row decides. A textWidth of 300 gives 88 + 300 + 20 = 408,
    // against 292 for buttons 120 wide.
    const int innerWidth = std::max(textX - left + textWidth + kMargin, buttonsWidth + 2 * kMargin);
    const int buttonTop = top + kMargin + textHeight + kMargin;
    int x = left + innerWidth - kMargin - buttonsWidth;
    for (QPushButton* b : {btnYes, btnNo}) {
        b->setFont(screenFont(14, true));
        b->setGeometry(x, buttonTop, button.w, button.h);
        x += button.w + kButtonGap;
    }
    // left is also the border's thickness, so it is added again on the right and at the bottom.
    setFixedSize(left + innerWidth + left, buttonTop + button.h + kMargin + left);

    btnNo->setDefault(true);
    btnNo->setFocus();
    connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);

    if (!framedBySystem) {
        setWindowFlag(Qt::FramelessWindowHint, true);
        lblCaption = makeLabel(this, "lblCaption", caption);
        lblCaption->setGeometry(kBorder, kBorder, innerWidth, kCaptionHeight);
        lblCaption->setFont(screenFont(10, true));
        lblCaption->setIndent(8);
        lblCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setForeColor(lblCaption, kCaptionText);
    }
}

// Escape or closing the window rejects the dialog, so both count as No.
bool QuestionBox::ask() { return exec() == QDialog::Accepted; }

void QuestionBox::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // lblCaption is null in a system frame, so this must come before it is used below.
    if (!drawsOwnFrame()) return;
    QPainter p(this);
    p.fillRect(lblCaption->geometry(), kNavy);
    p.setPen(QPen(kFrameBorder, kBorder, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path; moving in by half its width keeps the whole border inside the
    // window.
    p.drawRect(QRectF(rect()).adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0));
}

// Without a window manager nothing else hands the keyboard to the window.
void QuestionBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    btnNo->setFocus();
    if (!drawsOwnFrame()) return;
    raise();
    activateWindow();
}

}  // namespace Lumedra
