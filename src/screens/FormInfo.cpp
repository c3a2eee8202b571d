#include "screens/FormInfo.h"

#include <QPainter>

#include "screens/QtScreenLook.h"

namespace Lumedra {

namespace {
constexpr int kDesignWidth = 540, kDesignHeight = 330;
constexpr int kBorder = 2, kCaptionHeight = 30;
}  // namespace

FormInfo::FormInfo(QWidget* owner, bool framedBySystem) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Information"));
    setFont(screenFont(10));
    setForeColor(this, kNavy);
    setFixedSize(kDesignWidth, kDesignHeight);

    lblAppName->setFont(screenFont(27.75, true));
    lblAppName->move(28, 20);
    int top = 88;
    for (QLabel* line : {lblType, lblVersion, lblSpecType}) {
        line->setFont(screenFont(18));
        line->setAlignment(Qt::AlignRight | Qt::AlignTop);
        setForeColor(line, kPlainText);
        line->setGeometry(120, top, 380, 38);
        top += 40;
    }
    // Its own font: a window's font does not always reach a label under a
    // style sheet once the window's frame changes.
    lblCopyright->setFont(screenFont(10));
    lblCopyright->move(28, 222);
    label1->setFont(screenFont(8));
    label1->move(28, 250);
    btnClose->setGeometry(410, 280, 110, 36);
    markCommandButton(btnClose);
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });

    RelocationFormComponents();
    for (QLabel* sized : {lblAppName, lblCopyright, label1}) sized->adjustSize();
    if (!framedBySystem) drawOwnFrame();
}

void FormInfo::RelocationFormComponents() {
    setBackColor(this, kScreenBack);
    lblAppName->setText(QStringLiteral("Tavrilo"));
    lblCopyright->setText(QStringLiteral("Copyright (C) The Tavrilo developers. All rights reserved."));
    label1->setText(QStringLiteral("Built with Qt " QT_VERSION_STR " for C++20."));
    lblVersion->setText(QStringLiteral("Ver.") + QStringLiteral("1.0.0.6") + QStringLiteral("+B"));
    lblType->setText(QStringLiteral("for C11007/8 MA"));
    lblSpecType->setText(QStringLiteral("RC"));
    lblVersion->setText(lblVersion->text() + QStringLiteral(" Custom1"));
}

void FormInfo::btnClose_Click() { accept(); }

// The design area moves inside a border, under a caption bar that carries
// the window's caption and a close box, so the screen stands apart from the
// page behind it.
void FormInfo::drawOwnFrame() {
    setWindowFlag(Qt::FramelessWindowHint, true);
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->move(w->x() + kBorder, w->y() + kBorder + kCaptionHeight);
    setFixedSize(kDesignWidth + 2 * kBorder, kDesignHeight + 2 * kBorder + kCaptionHeight);

    // The bar: the caption, then the close box in the bar's last square.
    lblCaption = makeLabel(this, "lblCaption", windowTitle());
    lblCaption->setGeometry(kBorder, kBorder, kDesignWidth - kCaptionHeight, kCaptionHeight);
    lblCaption->setFont(screenFont(10, true));
    lblCaption->setIndent(8);
    lblCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setForeColor(lblCaption, kCaptionText);

    btnCaptionClose = makeButton(this, "btnCaptionClose", QStringLiteral("×"));
    btnCaptionClose->setGeometry(kBorder + kDesignWidth - kCaptionHeight + 3, kBorder + 3, kCaptionHeight - 6,
                                 kCaptionHeight - 6);
    btnCaptionClose->setFont(screenFont(10, true));
    btnCaptionClose->setFocusPolicy(Qt::NoFocus);
    connect(btnCaptionClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
}

void FormInfo::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!drawsOwnFrame()) return;
    QPainter p(this);
    p.fillRect(kBorder, kBorder, kDesignWidth, kCaptionHeight, kNavy);
    p.setPen(QPen(kFrameBorder, kBorder, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0));
}

// Without a window manager nothing else hands the keyboard to the window.
void FormInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!drawsOwnFrame()) return;
    raise();
    activateWindow();
}

}  // namespace Lumedra
