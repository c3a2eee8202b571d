#include "screens/QtScreenLook.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

namespace Lumedra {

namespace {
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Paints its label's text elided when it is too long; leaves shorter texts to the label.
class MiddleElision : public QObject {
public:
    explicit MiddleElision(QLabel* label) : QObject(label), label_(label) { label->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label_ || event->type() != QEvent::Paint) return false;
        const QRect room =
            label_->contentsRect().adjusted(label_->margin() + qMax(label_->indent(), 0), label_->margin(),
                                            -label_->margin(), -label_->margin());
        const QFontMetrics fm(label_->font());
        if (fm.horizontalAdvance(label_->text()) <= room.width()) return false;
        QPainter p(label_);
        p.setFont(label_->font());
        p.setPen(label_->palette().color(label_->foregroundRole()));
        p.drawText(room, Qt::AlignLeft | (label_->alignment() & Qt::AlignVertical_Mask),
                   fm.elidedText(label_->text(), Qt::ElideMiddle, room.width()));
        return true;
    }

private:
    QLabel* label_;
};
}  // namespace

void elideWhenLonger(QLabel* label) {
    new MiddleElision(label);
    label->setProperty("elides", true);
}

void applyButtonLook(QWidget* window) {
    window->setStyleSheet(
        QStringLiteral(
            "QPushButton { background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
            "stop: 0 rgb(252, 253, 253), stop: 1 rgb(218, 228, 228));"
            " border: 1px solid rgb(110, 130, 130); border-radius: 3px; padding: 2px 6px; }"
            "QPushButton:hover { border-color: rgb(0, 120, 215); }"
            "QPushButton:pressed { background-color: rgb(200, 220, 220); }"
            "QPushButton:disabled { color: rgb(130, 130, 130); }"
            "QPushButton[command=\"true\"] { background-color: %1; }"
            // Group captions sit on the frame line.
            "QGroupBox { border: 1px solid rgb(120, 150, 150); border-radius: 3px; margin-top: 0.7em; }"
            "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }"
            "QGroupBox#groupBoxSub { border: none; margin-top: 0; }")
            .arg(css(kCommandBack)));
}

void markCommandButton(QPushButton* b) { b->setProperty("command", true); }

void setBackColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setStateBackColor(QWidget* w, const QColor& c) {
    QString sheet = w->styleSheet();
    sheet.remove(QRegularExpression(QStringLiteral("background(-color)?\\s*:[^;]*;?")));
    sheet +=
        c.alpha() == 0
            ? QStringLiteral("background-color: transparent;")
            : QStringLiteral("background-color: rgb(%1, %2, %3);").arg(c.red()).arg(c.green()).arg(c.blue());
    w->setStyleSheet(sheet);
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
    return w->palette().color(qobject_cast<const QPushButton*>(w) ? QPalette::ButtonText
                                                                  : QPalette::WindowText);
}

QColor systemControlColor() { return QApplication::palette().color(QPalette::Button); }
QColor systemControlTextColor() { return QApplication::palette().color(QPalette::ButtonText); }

QRect screenBounds(const QWidget* w) {
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen->geometry();
}

// Frameless, with its top-left at the screen's origin and the screen's full
// size set explicitly: a window manager's maximise is not relied upon, since a
// station may run without one.
void coverScreen(QWidget* window) {
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint))
        window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setGeometry(screenBounds(window));
    window->setWindowState((window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) |
                           Qt::WindowFullScreen);
    if (!window->isVisible()) window->show();
    // Without a window manager nothing else hands the keyboard to the window.
    window->raise();
    window->activateWindow();
}

QFont screenFont(double pointSize, bool bold) {
    QFont f;
    f.setFamilies(
        {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Meiryo UI"), QStringLiteral("MS UI Gothic")});
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void styleSquareButton(QPushButton* b) {
    b->setFlat(true);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background-color: white; color: black; border: 2px solid rgb(169, 169, "
                       "169); border-radius: 0;"
                       " padding: 0; }"
                       "QPushButton:hover { background-color: rgb(230, 255, 255); }"
                       "QPushButton:pressed { background-color: rgb(200, 230, 255); }"));
}

void setButtonFace(QPushButton* b, const QColor& back, const QColor& text) {
    QPalette p = b->palette();
    p.setColor(QPalette::Button, back);
    p.setColor(QPalette::ButtonText, text);
    b->setPalette(p);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid rgb(32, 80, 80);"
                       " border-radius: 0; }"
                       "QPushButton:hover { border: 2px solid rgb(0, 120, 215); }"
                       "QPushButton:disabled { color: rgb(120, 120, 120); }")
            .arg(css(back), css(text)));
}

}  // namespace Lumedra
