#pragma once
// Moves the settings sub-screen on a screen too small to show it whole: scroll
// bars along the screen's bottom and right edges, the mouse wheel over the
// sub-screen, and the keyboard focus, which brings the control it lands on
// into view. The bars show only while the sub-screen does and has to scroll.

#include <QObject>
#include <QPoint>

#include "screens/Layout.h"

class QScrollBar;
class QWidget;

namespace Lumedra {

class SubScreenScroll : public QObject {
    Q_OBJECT
public:
    // The bars become children of window, over the sub-screen.
    SubScreenScroll(QWidget* window, QWidget* subScreen);

    // Places the sub-screen and its bars for the screen, scrolled back to its start.
    void place(const SubLayout& layout);
    // Scrolls as little as shows the whole of w, a control inside the sub-screen
    // (as much of it as fits where it is larger than the screen's room).
    void reveal(const QWidget* w);
    // The part of the window the sub-screen shows in, beside the bars.
    QRect room() const;

    QScrollBar* const hsbSubScreen;
    QScrollBar* const vsbSubScreen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void showBars(bool subShown);

    QWidget* const window_;
    QWidget* const sub_;
    QPoint origin_;  // the sub-screen's place when unscrolled
};

}  // namespace Lumedra
