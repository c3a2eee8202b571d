#pragma once
// Checks a laid-out window the way an operator would look at it: every shown
// control lies on the screen and inside its container, no two shown controls
// of one container overlap, and every caption fits its control.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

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

// Room the caption needs inside its control, by kind of control.
inline void expectCaptionFits(const QWidget* w) {
    QString text;
    int room = 0, roomH = 0;
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap()) return;
        text = l->text();
        const QRect r = l->contentsRect();
        room = r.width() - 2 * l->margin() - qMax(l->indent(), 0);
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

// skip: containers whose own place is allowed off the screen (their shown
// contents are still checked).
inline void expectArranged(QWidget* root, const QRect& screen, const QWidget* skip = nullptr) {
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!isControl(w) || !w->isVisibleTo(root)) continue;
        SCOPED_TRACE(nameOf(w));
        QWidget* parent = w->parentWidget();
        if (w != skip) {
            const QRect onScreen(w->mapTo(root, QPoint(0, 0)), w->size());
            EXPECT_TRUE(screen.contains(onScreen)) << "leaves the screen";
            if (parent != skip) {
                EXPECT_TRUE(parent->rect().contains(w->geometry())) << "leaves " << nameOf(parent);
            }
        }
        expectCaptionFits(w);
        for (QWidget* other : all) {
            if (other <= w || other->parentWidget() != parent || !isControl(other) ||
                !other->isVisibleTo(root))
                continue;
            EXPECT_FALSE(w->geometry().intersects(other->geometry())) << "overlaps " << nameOf(other);
        }
    }
}

}  // namespace Lumedra::test
