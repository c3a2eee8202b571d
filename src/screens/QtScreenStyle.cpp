#include "screens/QtScreenStyle.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QWidget>

namespace Lumedra {

namespace {

// The screen pixels a rectangle of the control covers, rounded as the
// control's own clip is: its edges to the nearest pixel boundary.
QRect devicePixels(const QTransform& toDevice, const QRect& r) {
    const QRectF d = toDevice.mapRect(QRectF(r));
    return QRect(QPoint(qRound(d.left()), qRound(d.top())),
                 QPoint(qRound(d.right()) - 1, qRound(d.bottom()) - 1));
}

// One screen pixel wide along each edge: top and left in one colour, bottom
// and right in the other (the same for a plain box). False where the painter
// turns or shears, which a control on the screen never does.
bool drawPixelFrame(QPainter* p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p->save();
    p->setWorldTransform(QTransform());
    const QTransform toDevice = p->deviceTransform();  // the control's offset and the screen's scale
    if (toDevice.type() > QTransform::TxScale || !toDevice.isInvertible()) {
        p->restore();
        return false;
    }
    const QRect px = devicePixels(toDevice, r);
    p->setWorldTransform(toDevice.inverted());  // from here on, screen pixels
    p->fillRect(QRect(px.left(), px.top(), px.width(), 1), topLeft);
    p->fillRect(QRect(px.left(), px.top(), 1, px.height()), topLeft);
    p->fillRect(QRect(px.left(), px.bottom(), px.width(), 1), bottomRight);
    p->fillRect(QRect(px.right(), px.top(), 1, px.height()), bottomRight);
    p->restore();
    return true;
}

}  // namespace

ScreenStyle::ScreenStyle() { setObjectName(QStringLiteral("ScreenStyle")); }

void ScreenStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (element == CE_ShapedFrame) {
        const auto* f = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (f && f->lineWidth == 1 && f->midLineWidth == 0) {
            const bool sunken = f->state & State_Sunken, raised = f->state & State_Raised;
            const QPalette& pal = f->palette;
            if (f->frameShape == QFrame::Box && !sunken && !raised) {
                const QColor line = pal.color(widget ? widget->foregroundRole() : QPalette::WindowText);
                if (drawPixelFrame(painter, f->rect, line, line)) return;
            } else if (f->frameShape == QFrame::Panel && (sunken || raised)) {
                // In the platform's shades, not ones made from the control's own
                // background: on the black estimate there would be no edge to see.
                const QPalette platform = QApplication::palette();
                const QColor shade = platform.color(QPalette::Dark), light = platform.color(QPalette::Light);
                if (drawPixelFrame(painter, f->rect, sunken ? shade : light, sunken ? light : shade)) return;
            }
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void useScreenStyle() {
    if (QApplication::style()->objectName() != QStringLiteral("ScreenStyle"))
        QApplication::setStyle(new ScreenStyle);
}

}  // namespace Lumedra
