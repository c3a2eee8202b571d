/*
 * Declares the Qt version of the operator dialogs, whose parent widget can be set or changed after
 * construction.
 */
#pragma once
#include <QString>

#include "core/OperatorDialogs.h"

class QWidget;

namespace Lumedra {

// Real message boxes and the one shared file-open dialog.
class QtOperatorDialogs final : public OperatorDialogs {
public:
    explicit QtOperatorDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    bool askYesNo(const std::string& text, const std::string& caption) override;
    void showMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::optional<std::string> chooseOpenFile(const std::string& filter) override;

private:
    // Not owned: it must be null or still alive whenever a dialog opens.
    QWidget* parent_;
    // Empty until a first file is chosen.
    QString lastFolder_;
};

}  // namespace Lumedra
