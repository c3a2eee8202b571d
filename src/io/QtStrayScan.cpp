/*
 * Counts printable keys reaching the watched widgets and calls onScan_ when Enter ends a run of at
 * least one. One filter object serves all of them, so the count carries on when the focus moves
 * between watched widgets. Keys other than a taken Enter pass on unchanged.
 */
#include "io/QtStrayScan.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <utility>

namespace Lumedra {

namespace {

// Controls that take typed text for themselves.
bool takesText(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

bool isModifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_CapsLock || key == Qt::Key_AltGr;
}

}  // namespace

void StrayScanWatch::watch(QWidget* root, bool children) {
    root->installEventFilter(this);
    if (!children) return;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (!takesText(w) && !w->isWindow()) w->installEventFilter(this);
}

bool StrayScanWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    // A key the control in focus did not take travels on to its containers;
    // it is counted once, where it arrived.
    auto* w = static_cast<QWidget*>(watched);
    const QWidget* focus = w->window()->focusWidget();
    // This also leaves out keys that an unwatched text field passes up to its container.
    if (focus && focus != w && w->isAncestorOf(focus)) return false;

    const auto* key = static_cast<QKeyEvent*>(event);
    // The count is cleared even when onScan_ declines: after A, B, Enter a second Enter finds zero
    // and passes on.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return std::exchange(typed_, 0) > 0 && onScan_();
    // Shift comes before a capital letter as a key press of its own and must not reset the count.
    if (isModifier(key->key())) return false;
    const QString text = key->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    typed_ = printable ? typed_ + 1 : 0;
    return false;
}

}  // namespace Lumedra
