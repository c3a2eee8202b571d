/*
 * Puts questions, notices and the file choice on screen with Qt, converting UTF-8 text to QString
 * on the way in and the chosen path back on the way out. Dialogs belong to the top-level window of
 * parent_, or to none while no parent is set. The file dialog shares one remembered folder across
 * its calls, whatever the filter.
 */
#include "core/QtOperatorDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "screens/QtQuestionBox.h"

namespace Lumedra {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }

// "CSVファイル(*.csv)|*.csv" → "CSVファイル(*.csv)"; the pattern follows the bar.
QString toQtFilter(const std::string& filter) {
    QStringList parts = qs(filter).split('|');
    QStringList out;
    // Parts are taken in pairs of label and pattern, and a label left without a pattern is
    // dropped. Qt separates patterns by spaces, so "Data(*.csv)|*.csv;*.txt" becomes "Data(*.csv
    // *.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i].section('(', 0, 0) + "(" + parts[i + 1].replace(';', ' ') + ")";
    return out.isEmpty() ? qs(filter) : out.join(";;");
}

QMessageBox::Icon toQt(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

bool QtOperatorDialogs::askYesNo(const std::string& text, const std::string& caption) {
    QuestionBox box(parent_ ? parent_->window() : nullptr, qs(text), qs(caption));
    return box.ask();
}

void QtOperatorDialogs::showMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
    QMessageBox box(toQt(icon), qs(caption), qs(text), QMessageBox::Ok,
                    parent_ ? parent_->window() : nullptr);
    box.exec();
}

std::optional<std::string> QtOperatorDialogs::chooseOpenFile(const std::string& filter) {
    QString path = QFileDialog::getOpenFileName(parent_ ? parent_->window() : nullptr, QString(), lastFolder_,
                                                toQtFilter(filter));
    if (path.isEmpty()) return std::nullopt;
    // Reached only after a choice, so cancelling keeps the earlier folder.
    lastFolder_ = QFileInfo(path).absolutePath();
    return QDir::toNativeSeparators(path).toStdString();
}

}  // namespace Lumedra
