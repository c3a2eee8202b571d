#pragma once
// Small factories for the controls of the station's screens: each control is
// created with its object name (the name the rest of the code uses), its
// default text and, for text boxes, its length limit.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <string>

namespace Lumedra {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text);
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text);
// A check box drawn as a push button (checkable).
QPushButton* makeToggle(QWidget* parent, const char* name, const QString& text);
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text);
// maxLength 0 means no limit.
QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text, int maxLength = 0);
// Multi-line, read-only log or history box with a vertical scroll bar.
QPlainTextEdit* makeLogBox(QWidget* parent, const char* name);
// Appends one entry to a log or history box under the 50-line rule
// (appendTrimmed). Leaves the caret and the scrolling to the caller.
void appendLogEntry(QPlainTextEdit* box, const std::string& entry);
QComboBox* makeCombo(QWidget* parent, const char* name);
QFrame* makePanel(QWidget* parent, const char* name);
QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title);

}  // namespace Lumedra
