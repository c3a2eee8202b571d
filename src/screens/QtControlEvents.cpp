/*
 * Lets plain callbacks react to a widget's clicks, focus changes, keys and resizing through one
 * shared event filter. Each registration goes through watch, which installs the filter on first
 * use and returns the widget's entry; eventFilter later looks that entry up and calls the matching
 * callback. A widget holds one callback of each kind, so registering again replaces the earlier
 * one.
 */
#include "screens/QtControlEvents.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace Lumedra {

ControlEvents::Handlers& ControlEvents::watch(QWidget* w) {
    // Must come before the lookup below, since operator[] inserts the missing entry and the filter
    // would then never be installed.
    if (!handlers_.contains(w)) w->installEventFilter(this);
    return handlers_[w];
}

void ControlEvents::onClick(QWidget* w, std::function<void()> handler) {
    watch(w).click = std::move(handler);
}
void ControlEvents::onFocusIn(QWidget* w, std::function<void()> handler) {
    watch(w).focusIn = std::move(handler);
}
void ControlEvents::onFocusOut(QWidget* w, std::function<void()> handler) {
    watch(w).focusOut = std::move(handler);
}
void ControlEvents::onKeyDown(QWidget* w, std::function<bool(int)> handler) {
    watch(w).keyDown = std::move(handler);
}
void ControlEvents::onResize(QWidget* w, std::function<void()> handler) {
    watch(w).resize = std::move(handler);
}

namespace {
// Focus that comes and goes with the whole window (another window or a popup
// in front) is not a move between controls.
bool betweenControls(const QFocusEvent* e) {
    // Moving by Tab or mouse click counts; switching to another window and back does not.
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}
}  // namespace

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
    auto it = handlers_.find(watched);
    if (it == handlers_.end()) return false;
    const Handlers& h = it.value();
    switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            auto* w = static_cast<QWidget*>(watched);
            // The button must be let go over the widget itself: dragging off before release
            // cancels the click.
            if (h.click && e->button() == Qt::LeftButton && w->rect().contains(e->position().toPoint()) &&
                w->isEnabled()) {
                h.click();
                // Ends the event here, so the widget's own release handling does not run.
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            // Focus events are only observed; the widget still handles them itself afterwards.
            if (h.focusIn && betweenControls(static_cast<QFocusEvent*>(event))) h.focusIn();
            break;
        case QEvent::FocusOut:
            if (h.focusOut && betweenControls(static_cast<QFocusEvent*>(event))) h.focusOut();
            break;
        case QEvent::Resize:
            if (h.resize) h.resize();
            break;
        case QEvent::KeyPress:
            if (h.keyDown) {
                int key = static_cast<QKeyEvent*>(event)->key();
                // The keypad's Enter has its own code in Qt, so handlers need test only
                // Key_Return.
                if (key == Qt::Key_Enter) key = Qt::Key_Return;
                // True keeps the key from the widget, so no character is typed; false lets it
                // through.
                return h.keyDown(key);
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace Lumedra
