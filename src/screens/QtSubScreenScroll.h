#pragma once
// Moves the settings sub-screen on a screen too small to show it whole: scroll
// bars along the screen's bottom and right edges, the mouse wheel over the
// sub-screen, and Tab, which brings the control the focus lands on into view.
// The bars show only while the sub-screen does and has to scroll; so does the
// band below it that keeps the buttons leaving it on the screen.

#include <QObject>
#include <QPoint>
#include <QRect>

#include "screens/Layout.h"

class QScrollBar;
class QWidget;

namespace Lumedra {

class SubScreenScroll : public QObject {
    Q_OBJECT
public:
    // The bars and the band become children of window, over the sub-screen.
    SubScreenScroll(QWidget* window, QWidget* subScreen);

    // Places the sub-screen and its bars for the screen, scrolled back to its start.
    void place(const SubLayout& layout);
    // Puts w, a control of the sub-screen, at inSub in it, or, while the
    // sub-screen scrolls (the layout has a band), at inBand in the band.
    void pin(QWidget* w, const Rect& inSub, const Rect& inBand);
    // Keeps w, a control of the sub-screen, at x from the screen's left edge
    // however far the sub-screen scrolls sideways, so its lines read from their start.
    void holdSideways(QWidget* w, int x);
    // Back to the sub-screen's start, its top-left corner.
    void toStart();
    // Scrolls as little as shows the whole of w, a control inside the sub-screen
    // (as much of it as fits where it is larger than the screen's room).
    void reveal(const QWidget* w);
    // The part of the window the sub-screen shows in, beside the bars and the band.
    QRect room() const { return room_; }

    QScrollBar* const hsbSubScreen;
    QScrollBar* const vsbSubScreen;
    QWidget* const pinBand;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void showBars(bool subShown);

    QWidget* const sub_;
    QPoint origin_;  // the sub-screen's place when unscrolled
    QRect room_;
    QWidget* held_ = nullptr;
    int heldX_ = 0;
};

}  // namespace Lumedra
