#include "screens/QtSubScreenScroll.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

#include "screens/QtScreenLook.h"

namespace Lumedra {

namespace {

QScrollBar* makeBar(QWidget* window, Qt::Orientation orientation, const char* name) {
    auto* bar = new QScrollBar(orientation, window);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFocusPolicy(Qt::NoFocus);
    styleScrollBar(bar, kScrollBarWidth);
    bar->hide();
    return bar;
}

// The scroll value that brings [from, to) of the sub-screen into a room of
// the given length, moving as little as possible; the start wins when it cannot all fit.
int scrollToShow(int value, int from, int to, int room) {
    if (to - value > room) value = to - room;
    if (from - value < 0) value = from;
    return value;
}

QWidget* makeBand(QWidget* window) {
    auto* band = new QWidget(window);
    band->setAttribute(Qt::WA_StyledBackground);  // the window's colour, over what scrolls beneath
    band->hide();
    return band;
}

}  // namespace

SubScreenScroll::SubScreenScroll(QWidget* window, QWidget* subScreen)
    : QObject(window),
      hsbSubScreen(makeBar(window, Qt::Horizontal, "hsbSubScreen")),
      vsbSubScreen(makeBar(window, Qt::Vertical, "vsbSubScreen")),
      pinBand(makeBand(window)),
      sub_(subScreen) {
    for (QScrollBar* bar : {hsbSubScreen, vsbSubScreen}) {
        bar->setSingleStep(40);
        connect(bar, &QScrollBar::valueChanged, this, [this] { follow(); });
    }
    sub_->installEventFilter(this);
    // Focus moved by Tab brings the field into view. Focus set by the program
    // or given back when the window is activated again does not: 設定 focuses
    // the tab strip at the page's foot, and the page must still open at its top.
    qApp->installEventFilter(this);
}

void SubScreenScroll::place(const SubLayout& s) {
    origin_ = QPoint(s.box.x, s.box.y);
    room_ = QRect(s.room.x, s.room.y, s.room.w, s.room.h);
    pinBand->setGeometry(s.pinBand.x, s.pinBand.y, s.pinBand.w, s.pinBand.h);
    const std::pair<QScrollBar*, std::pair<int, Rect>> bars[] = {{hsbSubScreen, {s.scrollX, s.horizontalBar}},
                                                                 {vsbSubScreen, {s.scrollY, s.verticalBar}}};
    for (const auto& [bar, rangeAndPlace] : bars) {
        const auto& [range, r] = rangeAndPlace;
        bar->setRange(0, range);
        bar->setValue(0);
        bar->setGeometry(r.x, r.y, r.w, r.h);
        bar->setPageStep(bar == hsbSubScreen ? r.w : r.h);
    }
    follow();
    showBars(!sub_->isHidden());
}

void SubScreenScroll::pin(QWidget* w, const Rect& inSub, const Rect& inBand) {
    const bool pinned = inBand.w > 0;
    QWidget* holder = pinned ? pinBand : sub_;
    if (w->parentWidget() != holder) {
        w->setParent(holder);
        w->show();
    }
    const Rect& r = pinned ? inBand : inSub;
    w->setGeometry(r.x, r.y, r.w, r.h);
}

void SubScreenScroll::holdSideways(QWidget* w, int x) {
    held_ = w;
    heldX_ = x;
    follow();
}

void SubScreenScroll::toStart() {
    hsbSubScreen->setValue(0);
    vsbSubScreen->setValue(0);
}

void SubScreenScroll::reveal(const QWidget* w) {
    const QRect r(w->mapTo(sub_, QPoint(0, 0)), w->size());
    const QRect inWindow = room();
    // In sub-screen coordinates the room starts at -origin + value.
    hsbSubScreen->setValue(scrollToShow(hsbSubScreen->value(), r.left() + origin_.x(),
                                        r.left() + origin_.x() + r.width(), inWindow.width()));
    vsbSubScreen->setValue(scrollToShow(vsbSubScreen->value(), r.top() + origin_.y(),
                                        r.top() + origin_.y() + r.height(), inWindow.height()));
}

void SubScreenScroll::follow() {
    sub_->move(origin_.x() - hsbSubScreen->value(), origin_.y() - vsbSubScreen->value());
    if (held_) held_->move(heldX_ + hsbSubScreen->value(), held_->y());
}

void SubScreenScroll::showBars(bool subShown) {
    for (QScrollBar* bar : {hsbSubScreen, vsbSubScreen}) {
        bar->setVisible(subShown && bar->maximum() > 0);
        bar->raise();
    }
    pinBand->setVisible(subShown && pinBand->width() > 0);
    pinBand->raise();
}

bool SubScreenScroll::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !sub_->isHidden() &&
            sub_->isAncestorOf(w))
            reveal(w);
        return QObject::eventFilter(watched, event);
    }
    if (watched == sub_) {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            showBars(event->type() == QEvent::ShowToParent);
        if (event->type() == QEvent::Wheel) {
            // Up and down scroll down the screen where it can, else sideways.
            auto* wheel = static_cast<QWheelEvent*>(event);
            const bool sideways = vsbSubScreen->maximum() == 0 || wheel->angleDelta().x() != 0 ||
                                  wheel->modifiers().testFlag(Qt::ShiftModifier);
            QScrollBar* bar = sideways ? hsbSubScreen : vsbSubScreen;
            if (bar->maximum() > 0) {
                QApplication::sendEvent(bar, event);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace Lumedra
