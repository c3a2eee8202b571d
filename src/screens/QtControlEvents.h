#pragma once
// Control events the toolkit does not offer as signals, in the shape the
// station's handlers expect: a click on a label, a control getting or losing
// the focus from another control, and a key pressed in a control before the
// key's character reaches it.

#include <QHash>
#include <QObject>
#include <functional>

class QWidget;

namespace Lumedra {

class ControlEvents final : public QObject {
public:
    explicit ControlEvents(QObject* parent) : QObject(parent) {}

    void onClick(QWidget* w, std::function<void()> handler);
    void onFocusIn(QWidget* w, std::function<void()> handler);
    void onFocusOut(QWidget* w, std::function<void()> handler);
    // The handler gets the key code (both Enter keys as Qt::Key_Return) and
    // returns true when it consumed the key.
    void onKeyDown(QWidget* w, std::function<bool(int)> handler);
    // After the control took a new size.
    void onResize(QWidget* w, std::function<void()> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Handlers {
        std::function<void()> click, focusIn, focusOut, resize;
        std::function<bool(int)> keyDown;
    };
    Handlers& watch(QWidget* w);
    QHash<QObject*, Handlers> handlers_;
};

}  // namespace Lumedra
