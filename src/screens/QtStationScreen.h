#pragma once
#include <QDialog>

namespace Lumedra {

// A full-screen screen of the station (the menu, the inspection screen) that
// only its own commands leave: Escape and a window manager's close request
// would leave it without what those commands tell the owner (the branch to
// follow, saving switched off). Each time the station shows it, it runs
// shownByStation().
class StationScreen : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    virtual void shownByStation() = 0;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace Lumedra
