#include "screens/QtSubScreenScroll.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

namespace Lumedra {

namespace {

QScrollBar* makeBar(QWidget* window, Qt::Orientation orientation, const char* name) {
    auto* bar = new QScrollBar(orientation, window);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFocusPolicy(Qt::NoFocus);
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

}  // namespace

SubScreenScroll::SubScreenScroll(QWidget* window, QWidget* subScreen)
    : QObject(window),
      hsbSubScreen(makeBar(window, Qt::Horizontal, "hsbSubScreen")),
      vsbSubScreen(makeBar(window, Qt::Vertical, "vsbSubScreen")),
      window_(window),
      sub_(subScreen) {
    for (QScrollBar* bar : {hsbSubScreen, vsbSubScreen}) {
        bar->setSingleStep(40);
        connect(bar, &QScrollBar::valueChanged, this, [this] { follow(); });
    }
    sub_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && !sub_->isHidden() && sub_->isAncestorOf(now)) reveal(now);
    });
}

void SubScreenScroll::place(const SubLayout& s) {
    origin_ = QPoint(s.box.x, s.box.y);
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

QRect SubScreenScroll::room() const {
    const int barH = hsbSubScreen->maximum() > 0 ? hsbSubScreen->height() : 0;
    const int barW = vsbSubScreen->maximum() > 0 ? vsbSubScreen->width() : 0;
    return QRect(0, 0, window_->width() - barW, window_->height() - barH);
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
}

void SubScreenScroll::showBars(bool subShown) {
    for (QScrollBar* bar : {hsbSubScreen, vsbSubScreen}) {
        bar->setVisible(subShown && bar->maximum() > 0);
        bar->raise();
    }
}

bool SubScreenScroll::eventFilter(QObject* watched, QEvent* event) {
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
