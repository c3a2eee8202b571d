#include "screens/QtGrownControls.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include "screens/Layout.h"

namespace Lumedra {

namespace {

constexpr char kDesignGeometry[] = "designGeometry";
constexpr char kDesignPointSize[] = "designPointSize";

// A container whose children the program placed; a line edit's, a combo box's
// or a text box's own parts are placed by the control itself.
bool holdsPlacedControls(const QWidget* w) {
    const QMetaObject* m = w->metaObject();
    return qobject_cast<const QGroupBox*>(w) || m == &QFrame::staticMetaObject ||
           m == &QWidget::staticMetaObject;
}

void place(QWidget* w, double g) {
    QVariant design = w->property(kDesignGeometry);
    if (!design.isValid()) {
        design = w->geometry();
        w->setProperty(kDesignGeometry, design);
    }
    const QRect r = design.toRect();
    w->setGeometry(grownBy(r.x(), g), grownBy(r.y(), g), grownBy(r.width(), g), grownBy(r.height(), g));
}

void placeInside(QWidget* container, double g) {
    for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow()) continue;
        place(w, g);
        if (holdsPlacedControls(w)) placeInside(w, g);
    }
}

void type(QWidget* w, double g) {
    QVariant design = w->property(kDesignPointSize);
    if (!design.isValid()) {
        if (w->font().pointSizeF() <= 0) return;  // sized in pixels: not ours
        design = w->font().pointSizeF();
        w->setProperty(kDesignPointSize, design);
    }
    QFont f = w->font();
    f.setPointSizeF(design.toDouble() * g);
    w->setFont(f);
}

// A label keeps room for its text: type does not grow exactly in proportion
// (hinting), so a label sized to its text at the design can fall a pixel
// short. It widens away from the side its text keeps to.
void fitText(QWidget* container) {
    for (QLabel* l : container->findChildren<QLabel*>()) {
        const int short_ = l->sizeHint().width() - l->width();
        if (short_ <= 0) continue;
        const int x = l->alignment().testFlag(Qt::AlignRight) ? l->x() - short_ : l->x();
        l->setGeometry(x, l->y(), l->width() + short_, l->height());
    }
}

}  // namespace

void growControls(const QList<QWidget*>& containers, const QList<QWidget*>& typed, double g) {
    // At the design size with nothing grown before, every control already
    // stands as designed: a station's start leaves them alone.
    if (g == 1 && (typed.isEmpty() || !typed.first()->property(kDesignPointSize).isValid())) return;
    for (QWidget* c : containers) placeInside(c, g);
    // Each control's own type: under the window's style sheet a control does
    // not take a type set on its group.
    for (QWidget* root : typed) {
        type(root, g);
        for (QWidget* w : root->findChildren<QWidget*>())
            if (!w->isWindow()) type(w, g);
    }
    if (g > 1)
        for (QWidget* c : containers) fitText(c);
}

}  // namespace Lumedra
