#include "screens/QtScreenLook.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "screens/QtScreenFonts.h"

namespace Lumedra {

namespace {
// The blue border of a button under the mouse.
const QColor kHoverBorder{0, 120, 215};
// The text of a disabled button.
const QColor kDisabledText{130, 130, 130};

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// A control's own style sheet is made of three parts, each kept in a property
// of its own, so that setting one leaves the others: the face (button rules,
// which come last so that their states win), the background and the text.
const char* const kFacePart = "lookFace";
const char* const kBackPart = "lookBack";
const char* const kTextPart = "lookText";
// Marks the control whose background its own sheet gives, so that the rule
// reaches neither the controls it holds nor a screen it owns.
const char* const kOwnBack = "ownBack";
// Marks a virtual tab that warns.
const char* const kTabWarns = "tabWarns";

void setSheetPart(QWidget* w, const char* part, const QString& rules) {
    w->setProperty(part, rules);
    QString sheet;
    for (const char* p : {kBackPart, kTextPart, kFacePart}) sheet += w->property(p).toString();
    w->setStyleSheet(sheet);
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
    setSheetPart(
        window, kFacePart,
        QStringLiteral(
            "QPushButton { background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
            "stop: 0 rgb(252, 253, 253), stop: 1 rgb(218, 228, 228));"
            " border: 1px solid rgb(110, 130, 130); border-radius: 3px; padding: 2px 6px; }"
            "QPushButton:hover { border-color: %1; }"
            "QPushButton:pressed { background-color: rgb(200, 220, 220); }"
            "QPushButton:disabled { color: %2; }"
            "QPushButton[command=\"true\"] { background-color: %3; }"
            // Group captions sit on the frame line.
            "QGroupBox { border: 1px solid rgb(120, 150, 150); border-radius: 3px; margin-top: 0.7em; }"
            "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }"
            "QGroupBox#groupBoxSub { border: none; margin-top: 0; }")
            .arg(css(kHoverBorder), css(kDisabledText), css(kCommandBack)));
}

void markCommandButton(QPushButton* b) { b->setProperty("command", true); }

void setBackColor(QWidget* w, const QColor& c) {
    // A window that is a plain widget draws a style sheet's background only when asked to.
    if (w->isWindow()) w->setAttribute(Qt::WA_StyledBackground);
    w->setProperty(kOwnBack, true);
    setSheetPart(
        w, kBackPart,
        QStringLiteral("*[%1=\"true\"] { background-color: %2; }").arg(QLatin1String(kOwnBack), css(c)));
}

void setForeColor(QWidget* w, const QColor& c) {
    // A disabled button keeps the window's grey text.
    setSheetPart(w, kTextPart,
                 QStringLiteral("* { color: %1; } QPushButton:disabled { color: %2; }")
                     .arg(css(c), css(kDisabledText)));
}

void styleAlert(QLabel* label, QWidget* parent, double pointSize) {
    label->setParent(parent);
    label->setFont(screenFont(pointSize, true));
    label->setAlignment(Qt::AlignCenter);
    setBackColor(label, kAlarmRed);
    setForeColor(label, kCaptionText);
    elideWhenLonger(label);
    label->hide();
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
    f.setFamilies(screenFontFamilies());
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void styleSquareButton(QPushButton* b) {
    b->setFlat(true);
    setSheetPart(
        b, kFacePart,
        QStringLiteral("QPushButton { border: 2px solid rgb(169, 169, 169); border-radius: 0; padding: 0; }"
                       "QPushButton:hover { background-color: rgb(230, 255, 255); }"
                       "QPushButton:pressed { background-color: rgb(200, 230, 255); }"));
    setBackColor(b, kFieldBack);
    setForeColor(b, kPlainText);
}

void setButtonFace(QPushButton* b, const QColor& back, const QColor& text) {
    setSheetPart(b, kFacePart,
                 QStringLiteral("QPushButton { border: 1px solid rgb(32, 80, 80); border-radius: 0; }"
                                "QPushButton:hover { border: 2px solid %1; }"
                                "QPushButton:disabled { color: rgb(120, 120, 120); }")
                     .arg(css(kHoverBorder)));
    setBackColor(b, back);
    setForeColor(b, text);
}

void styleScrollBar(QScrollBar* bar, int thickness) {
    const QColor edge{110, 130, 130}, track{236, 242, 242};
    // No arrow buttons: the handle is dragged, the track clicked a page at a time.
    bar->setStyleSheet(
        QStringLiteral("QScrollBar { background: %1; border: 1px solid %2; }"
                       "QScrollBar:horizontal { height: %5px; }"
                       "QScrollBar:vertical { width: %5px; }"
                       "QScrollBar::handle { background: %3; border-radius: 3px; margin: 2px; }"
                       "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %4; }"
                       "QScrollBar::handle:horizontal { min-width: 40px; }"
                       "QScrollBar::handle:vertical { min-height: 40px; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }")
            .arg(css(track), css(edge), css(kTabStripBack), css(kTabStripBack.darker(140)))
            .arg(thickness));
}

void setTabFace(QPushButton* tab, bool chosen) {
    const bool warns = tab->property(kTabWarns).toBool();
    if (chosen) {
        setBackColor(tab, kLightCyan);
        setForeColor(tab, warns ? kAlarmRed : systemControlTextColor());
    } else {
        setBackColor(tab, warns ? kAlarmRed : QColor(Qt::transparent));
        setForeColor(tab, kCaptionText);
    }
}

void setTabWarning(QPushButton* tab, bool warns, bool chosen) {
    tab->setProperty(kTabWarns, warns);
    setTabFace(tab, chosen);
}

}  // namespace Lumedra
