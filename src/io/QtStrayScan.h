#pragma once
// A barcode reader types like a keyboard and ends its code with Enter. With
// the barcode link off (or the field not in focus), its keys land on
// whatever control of the working screen holds the focus and are lost
// without a word. This watch sees such a code on the controls of a working
// screen, outside any text field, and hands it to the station.

#include <QObject>
#include <functional>

class QWidget;

namespace Lumedra {

class StrayScanWatch final : public QObject {
public:
    // onScan: printable keys followed by Enter reached a watched control;
    // true when the Enter is taken (not passed on to the control).
    StrayScanWatch(QObject* parent, std::function<bool()> onScan)
        : QObject(parent), onScan_(std::move(onScan)) {}

    // Watches `root` and, with `children`, every control in it but its text fields.
    void watch(QWidget* root, bool children = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> onScan_;
    int typed_ = 0;  // printable keys since the last other key
};

}  // namespace Lumedra
