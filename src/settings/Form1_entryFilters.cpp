// The numeric entry fields: a key handler decides on each typed character
// before it enters the field; a leave handler (also run on Enter) rewrites
// the text into a clean number.

#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <optional>

#include "core/Form1.h"
#include "settings/EntryFilters.h"

namespace Lumedra {

namespace {

// The field's length limit is kept here rather than in the field: the
// field's own limit would also cut a longer text that the station writes
// into it (a value of the settings file, a rewritten number).
const char* const kLimitProperty = "entryMaxLength";

// The character a key press types, as the handlers judge it; nothing for
// keys that type none (arrows, Home, Delete, Tab), which always pass.
std::optional<char32_t> typedCharacter(const QKeyEvent& e) {
    switch (e.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kKeyEnter;
        case Qt::Key_Backspace:
            return kKeyBackspace;
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return std::nullopt;
        default:
            break;
    }
    // Ctrl with a letter types a control character (Ctrl+V is 22), refused like any other.
    if ((e.modifiers() & Qt::ControlModifier) && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
        return static_cast<char32_t>(e.key() - Qt::Key_A + 1);
    const QList<uint> text = e.text().toUcs4();
    if (text.isEmpty()) return std::nullopt;
    return static_cast<char32_t>(text.front());
}

bool refuses(QLineEdit* field, EntryKind kind, char32_t key) {
    const std::u16string text = field->text().toStdU16String();
    const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    EntryField state{text, static_cast<std::size_t>(start),
                     static_cast<std::size_t>(field->selectionLength()),
                     static_cast<std::size_t>(field->property(kLimitProperty).toInt())};
    return entryKeyAction(kind, state, key) == KeyAction::Refuse;
}

void rewrite(QLineEdit* field, EntryKind kind) {
    const bool empties = entryEmptiesOnFailure(field->objectName().toStdString());
    field->setText(QString::fromStdString(entryLeaveText(kind, field->text().toStdString(), empties)));
    field->setCursorPosition(static_cast<int>(field->text().size()));
}

// Routes the key presses and focus losses of the filtered fields to the
// handlers of their kind.
class EntryFilterHook final : public QObject {
public:
    explicit EntryFilterHook(Form1* form) : QObject(form), form_(form) {}

    void watch(QLineEdit* field, EntryKind kind, bool leave) {
        routes_.insert(field, {kind, leave});
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto route = routes_.constFind(watched);
        if (route == routes_.constEnd()) return false;
        // A field being destroyed is no longer a line edit (it still gets
        // its focus-out then): nothing of it may be read any more.
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field) return false;
        if (event->type() == QEvent::KeyPress) {
            auto key = typedCharacter(*static_cast<QKeyEvent*>(event));
            return key && keyPress(route->kind, field, *key);
        }
        // Input methods are off for these fields; a commit arriving anyway would bypass the key handler.
        if (event->type() == QEvent::InputMethod) return true;
        if (event->type() == QEvent::FocusOut && route->leave) {
            // A context menu or another window taking the focus is no leaving.
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                leave(route->kind, field);
        }
        return false;
    }

private:
    struct Route {
        EntryKind kind;
        bool leave;
    };

    bool keyPress(EntryKind kind, QLineEdit* field, char32_t key) {
        switch (kind) {
            case EntryKind::Decimal:
                return form_->checkDouble_KeyPress(field, key);
            case EntryKind::Unsigned:
                return form_->checkUInt_KeyPress(field, key);
            case EntryKind::Signed:
                return form_->checkInt_KeyPress(field, key);
        }
        return false;
    }

    void leave(EntryKind kind, QLineEdit* field) {
        switch (kind) {
            case EntryKind::Decimal:
                form_->checkDouble_Leave(field);
                break;
            case EntryKind::Unsigned:
                form_->checkUInt_Leave(field);
                break;
            case EntryKind::Signed:
                form_->checkInt_Leave(field);
                break;
        }
    }

    Form1* form_;
    QHash<const QObject*, Route> routes_;
};

bool judgeKey(QLineEdit* field, EntryKind kind, char32_t key) {
    if (key == kKeyEnter) {
        rewrite(field, kind);
        return false;
    }
    return refuses(field, kind, key);
}

}  // namespace

void Form1::installEntryFilters() {
    auto* hook = new EntryFilterHook(this);
    for (const EntryFieldRule& f : entryFieldRules()) {
        auto* field = findChild<QLineEdit*>(QString::fromLatin1(f.name));
        if (!field) continue;  // every rule names a field of the screens; a test holds them to it
        field->setProperty(kLimitProperty, f.maxLength);
        field->setMaxLength(32767);  // the toolkit's "no limit"; the key handler keeps the limit
        // Typed characters are judged one by one; input methods and drops would bypass that.
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
        field->setAcceptDrops(false);
        hook->watch(field, f.kind, f.leave);
    }
}

bool Form1::checkDouble_KeyPress(QLineEdit* sender, char32_t keyChar) {
    return judgeKey(sender, EntryKind::Decimal, keyChar);
}
void Form1::checkDouble_Leave(QLineEdit* sender) { rewrite(sender, EntryKind::Decimal); }

bool Form1::checkUInt_KeyPress(QLineEdit* sender, char32_t keyChar) {
    return judgeKey(sender, EntryKind::Unsigned, keyChar);
}
void Form1::checkUInt_Leave(QLineEdit* sender) { rewrite(sender, EntryKind::Unsigned); }

bool Form1::checkInt_KeyPress(QLineEdit* sender, char32_t keyChar) {
    return judgeKey(sender, EntryKind::Signed, keyChar);
}
void Form1::checkInt_Leave(QLineEdit* sender) { rewrite(sender, EntryKind::Signed); }

}  // namespace Lumedra
