#pragma once
#include <optional>
#include <string>

namespace Lumedra {

enum class MessageIcon { None, Information, Warning, Error, Question };

// Questions and notices put to the operator, and the shared file-open dialog.
// Texts are UTF-8. The station shows real message boxes; tests answer.
class OperatorDialogs {
public:
    virtual ~OperatorDialogs() = default;
    // "確認" style question: Yes and No, No the default. True only for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
    // A notice with an OK button.
    virtual void showMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
    // The one file-open dialog; filter in the form "CSVファイル(*.csv)|*.csv".
    // Empty when the operator cancels.
    virtual std::optional<std::string> chooseOpenFile(const std::string& filter) = 0;
};

}  // namespace Lumedra
