#pragma once
// Checks a laid-out window the way an operator would look at it: every shown
// control has a size, lies on the screen (or scrolls onto it) and inside its
// container, no two shown controls of one container overlap, and every
// caption fits its control.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace Lumedra::test {

// The station's own controls carry names; the toolkit's inner parts of a
// control (scroll bars, viewports) do not, or start with "qt_".
inline bool isControl(const QWidget* w) {
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_")) && !w->isWindow();
}

inline std::string nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                     : w->objectName().toStdString();
}

// Room the caption needs inside its control, by kind of control. A label that
// elides its text needs room for its height only.
inline void expectCaptionFits(const QWidget* w) {
    QString text;
    int room = 0, roomH = 0;
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap()) return;
        text = l->text();
        const QRect r = l->contentsRect();
        room = l->property("elides").toBool() ? INT_MAX : r.width() - 2 * l->margin() - qMax(l->indent(), 0);
        roomH = r.height();
    } else if (auto* c = qobject_cast<const QCheckBox*>(w)) {
        text = c->text();
        room = c->width() - 24;  // the box and its gap
        roomH = c->height();
    } else if (auto* b = qobject_cast<const QPushButton*>(w)) {
        text = b->text();
        room = b->width() - 6;
        roomH = b->height();
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        text = g->title();
        room = g->width() - 16;
        roomH = g->height();
    }
    if (text.isEmpty()) return;
    const QFontMetrics fm(w->font());
    EXPECT_LE(fm.horizontalAdvance(text), room) << nameOf(w) << " cuts \"" << text.toStdString() << "\"";
    EXPECT_LE(fm.ascent() + fm.descent(), roomH) << nameOf(w) << " is too low for its type";
}

// A container that scrolls on the screen: it may stand partly off the screen
// and under the controls that scroll it, so long as each control inside it
// shows whole, beside them, once brought into view.
struct Scrolled {
    const QWidget* view = nullptr;
    std::function<void(const QWidget*)> reveal;  // scrolls a control inside the view into sight
    std::function<QRect()> room;                 // the part of the root the view shows in
    QList<const QWidget*> scrollers;             // controls lying over the view that scroll it
};

inline bool hasShownControls(const QWidget* w, const QWidget* root) {
    for (const QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (isControl(child) && child->isVisibleTo(root)) return true;
    return false;
}

// A left-aligned label's caption that shows whole within the given width.
inline bool captionShowsWithin(const QWidget* w, int width) {
    auto* l = qobject_cast<const QLabel*>(w);
    if (!l || !(l->alignment() & Qt::AlignLeft)) return false;
    return l->fontMetrics().horizontalAdvance(l->text()) + qMax(l->indent(), 0) + 2 * l->margin() <= width;
}

inline void expectArranged(QWidget* root, const QRect& screen, const Scrolled& scrolled = {}) {
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    auto scrolls = [&](const QWidget* a, const QWidget* b) {
        return (a == scrolled.view && scrolled.scrollers.contains(b)) ||
               (b == scrolled.view && scrolled.scrollers.contains(a));
    };
    for (QWidget* w : all) {
        if (!isControl(w) || !w->isVisibleTo(root)) continue;
        SCOPED_TRACE(nameOf(w));
        EXPECT_GT(w->width(), 0) << "has no width";
        EXPECT_GT(w->height(), 0) << "has no height";
        QWidget* parent = w->parentWidget();
        const bool inView = scrolled.view && scrolled.view->isAncestorOf(w);
        if (w != scrolled.view) {
            QRect area = screen;
            if (inView) {
                scrolled.reveal(w);
                area = scrolled.room();
            }
            const QRect onScreen(w->mapTo(root, QPoint(0, 0)), w->size());
            // A container larger than the room shows its contents one by one,
            // a caption bar larger than the room its caption, a field longer
            // than the room the start of its text.
            const bool larger = onScreen.width() > area.width() || onScreen.height() > area.height();
            const bool fieldStartShows = qobject_cast<const QLineEdit*>(w) &&
                                         area.contains(onScreen.topLeft()) &&
                                         onScreen.height() <= area.height();
            if (!(inView && larger &&
                  (hasShownControls(w, root) || captionShowsWithin(w, area.intersected(onScreen).width()) ||
                   fieldStartShows))) {
                EXPECT_TRUE(area.contains(onScreen)) << "leaves the screen";
            }
            EXPECT_TRUE(parent->rect().contains(w->geometry())) << "leaves " << nameOf(parent);
        }
        expectCaptionFits(w);
        for (QWidget* other : all) {
            if (other <= w || other->parentWidget() != parent || !isControl(other) ||
                !other->isVisibleTo(root) || scrolls(w, other))
                continue;
            EXPECT_FALSE(w->geometry().intersects(other->geometry())) << "overlaps " << nameOf(other);
        }
    }
}

}  // namespace Lumedra::test
