#pragma once
// The colours a control shows the operator, however the station gave them.

#include <QColor>

class QWidget;

namespace Lumedra::test {

// The colour most of the control is drawn in: its background as the control
// paints it, borders, text and states on top taking the lesser part.
// Transparent where the control lets its container through.
QColor shownBackColour(QWidget* w);
// The colour the control's style draws its text in.
QColor shownTextColour(QWidget* w);

}  // namespace Lumedra::test
