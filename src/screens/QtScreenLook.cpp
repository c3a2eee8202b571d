#include "screens/QtScreenLook.h"

#include <QApplication>
#include <QScreen>
#include <QPushButton>

namespace Lumedra {

namespace {
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
}  // namespace

void setBackColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    // Buttons paint their own face; everything else fills from the palette.
    if (!qobject_cast<QPushButton*>(w)) w->setAutoFillBackground(true);
}

void setForeColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) p.setColor(role, c);
    w->setPalette(p);
}

QColor backColor(const QWidget* w) {
    return w->palette().color(qobject_cast<const QPushButton*>(w) ? QPalette::Button : QPalette::Window);
}

QColor foreColor(const QWidget* w) {
    return w->palette().color(qobject_cast<const QPushButton*>(w) ? QPalette::ButtonText : QPalette::WindowText);
}

QColor systemControlColor() { return QApplication::palette().color(QPalette::Button); }
QColor systemControlTextColor() { return QApplication::palette().color(QPalette::ButtonText); }

QRect screenBounds(const QWidget* w) {
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen->geometry();
}

QFont screenFont(double pointSize, bool bold) {
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Meiryo UI"), QStringLiteral("MS UI Gothic")});
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void styleSquareButton(QPushButton* b) {
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: white; color: black; border: 2px solid rgb(169, 169, 169); padding: 0; }"
        "QPushButton:hover { background-color: rgb(230, 255, 255); }"
        "QPushButton:pressed { background-color: rgb(200, 230, 255); }"));
}

void setButtonFace(QPushButton* b, const QColor& back, const QColor& text) {
    QPalette p = b->palette();
    p.setColor(QPalette::Button, back);
    p.setColor(QPalette::ButtonText, text);
    b->setPalette(p);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid rgb(32, 80, 80); }"
                                    "QPushButton:hover { border: 2px solid rgb(0, 120, 215); }"
                                    "QPushButton:disabled { color: rgb(120, 120, 120); }")
                         .arg(css(back), css(text)));
}

}  // namespace Lumedra
