#pragma once
// Controls placed at fixed design figures, enlarged with a screen beyond the
// one they were designed for.

#include <QList>

class QWidget;

namespace Lumedra {

// Puts every control inside the containers (group boxes and plain frames,
// however deep) at its design place and size times g, and gives each of
// `typed` and every control inside it its design type size times g. The design figures are the ones a control
// had the first time it came here, kept on it, so laying out again for another screen (g = 1 restores them)
// starts from the design.
void growControls(const QList<QWidget*>& containers, const QList<QWidget*>& typed, double g);

}  // namespace Lumedra
