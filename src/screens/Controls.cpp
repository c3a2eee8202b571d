#include "screens/Controls.h"

#include <QTextCursor>

#include "screens/LogText.h"

namespace Lumedra {

namespace {
template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
}  // namespace

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    return named(new QLabel(text, parent), name);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

QPushButton* makeToggle(QWidget* parent, const char* name, const QString& text) {
    auto* b = makeButton(parent, name, text);
    b->setCheckable(true);
    return b;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text) {
    return named(new QCheckBox(text, parent), name);
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text, int maxLength) {
    auto* e = named(new QLineEdit(parent), name);
    if (maxLength > 0) e->setMaxLength(maxLength);
    e->setText(text);
    return e;
}

QPlainTextEdit* makeLogBox(QWidget* parent, const char* name) {
    auto* t = named(new QPlainTextEdit(parent), name);
    t->setReadOnly(true);
    t->setUndoRedoEnabled(false);  // nothing to undo, and an undo history only grows
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines wrap, even a path without spaces, so no line ever starts out of sight.
    t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    t->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return t;
}

namespace {
// Puts text in place of a log box's whole text. The box's setPlainText keeps
// about 400 bytes per call (Qt 6.4), which a station logging every
// measurement for weeks cannot afford; an edit through a cursor keeps none.
void replaceLogText(QPlainTextEdit* box, const QString& text) {
    QTextCursor all(box->document());
    all.select(QTextCursor::Document);
    all.insertText(text);
}
}  // namespace

void appendLogEntry(QPlainTextEdit* box, const std::string& entry) {
    const std::string shown = box->toPlainText().toStdString();
    replaceLogText(box, QString::fromStdString(boxText(appendTrimmed(ruleText(shown), entry))));
}

QComboBox* makeCombo(QWidget* parent, const char* name) { return named(new QComboBox(parent), name); }

QFrame* makePanel(QWidget* parent, const char* name) { return named(new QFrame(parent), name); }

QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title) {
    return named(new QGroupBox(title, parent), name);
}

}  // namespace Lumedra
