#pragma once
// The platform's style with thin frames drawn on whole screen pixels. Under a
// fractional display scale (125 %, 150 %) a one-pixel frame line falls
// between screen pixels and the edge of its control cuts it off, so a framed
// title shows three sides; here each line of a one-pixel box or panel takes
// the outermost row or column of screen pixels that its control covers.

#include <QProxyStyle>

namespace Lumedra {

class ScreenStyle : public QProxyStyle {
public:
    ScreenStyle();
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

// Makes ScreenStyle the application's style, once.
void useScreenStyle();

}  // namespace Lumedra
