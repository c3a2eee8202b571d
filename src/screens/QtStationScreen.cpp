/*
 * The spontaneous flag separates window-system events from the program's own, and Escape is
 * dropped before QDialog can reject on it.
 */
#include "screens/QtStationScreen.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

namespace Lumedra {

void StationScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restoring a minimised window sends a spontaneous show event, which must not run this again.
    if (!event->spontaneous()) shownByStation();
}

void StationScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void StationScreen::closeEvent(QCloseEvent* event) {
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace Lumedra
