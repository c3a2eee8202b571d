/*
 * Finds the colours a widget really shows, by counting the pixels of a rendered picture for the
 * background and asking the polished palette for the text.
 */
#include "support/qt_ShownColours.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace Lumedra::test {

QColor shownBackColour(QWidget* w) {
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y)];
    QRgb most = 0;
    // Starting below zero lets the first counted colour win over the initial value.
    int mostCount = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    return QColor::fromRgba(most);
}

QColor shownTextColour(QWidget* w) {
    // A style sheet may set the palette only when the widget is polished, which otherwise waits
    // until it is shown.
    w->ensurePolished();
    return w->palette().color(w->foregroundRole());
}

}  // namespace Lumedra::test
