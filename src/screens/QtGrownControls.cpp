#include "screens/QtGrownControls.h"

#include <QFrame>
#include <QGroupBox>
#include <QVariant>
#include <QWidget>
#include <cmath>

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
    auto z = [g](int v) { return static_cast<int>(std::lround(v * g)); };
    w->setGeometry(z(r.x()), z(r.y()), z(r.width()), z(r.height()));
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

}  // namespace

void growControls(const QList<QWidget*>& containers, const QList<QWidget*>& typed, double g) {
    for (QWidget* c : containers) placeInside(c, g);
    // Each control's own type: under the window's style sheet a control does
    // not take a type set on its group.
    for (QWidget* root : typed) {
        type(root, g);
        for (QWidget* w : root->findChildren<QWidget*>())
            if (!w->isWindow()) type(w, g);
    }
}

}  // namespace Lumedra
