#include "screens/FormInfo.h"

#include "screens/QtScreenLook.h"

namespace Lumedra {

FormInfo::FormInfo(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Information"));
    setFont(screenFont(10));
    setForeColor(this, kNavy);
    setFixedSize(540, 330);

    lblAppName->setFont(screenFont(27.75, true));
    lblAppName->move(28, 20);
    int top = 88;
    for (QLabel* line : {lblType, lblVersion, lblSpecType}) {
        line->setFont(screenFont(18));
        line->setAlignment(Qt::AlignRight | Qt::AlignTop);
        setForeColor(line, Qt::black);
        line->setGeometry(120, top, 380, 38);
        top += 40;
    }
    lblCopyright->move(28, 222);
    label1->setFont(screenFont(8));
    label1->move(28, 250);
    btnClose->setGeometry(410, 280, 110, 36);
    markCommandButton(btnClose);
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });

    RelocationFormComponents();
    for (QLabel* sized : {lblAppName, lblCopyright, label1}) sized->adjustSize();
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

}  // namespace Lumedra
