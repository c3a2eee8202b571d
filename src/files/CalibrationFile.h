#pragma once
// The calibration formula file (.fcd): line 5 names the derivative ("11"
// the first), line 10 the intercept, lines 11 to 16 the coefficient and
// wavelength pairs. Lines count over the non-empty lines; a line is cut into
// tokens at "," and blanks, token 0 being a label.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/TextLines.h"

namespace Lumedra {

inline constexpr int kFormulaMinLines = 13;
// Formula fields in the order they are emptied and filled: intercept, then
// coefficient 1, wavelength 1, coefficient 2, ... wavelength 6.
inline constexpr int kFormulaFields = 13;

struct FormulaLoad {
    enum class Status {
        Unreadable,   // message; nothing to change
        TooFewLines,  // 12 lines or fewer: nothing to change, no message
        Loaded,
        Failed,  // a used line with too few tokens: message; what came before it stands
    };
    Status status = Status::Unreadable;
    std::string message;
    // From here on only when the file had enough lines: show the path; the
    // derivative when line 5 had its token; the fields when they were emptied
    // (empty texts beyond the point of a failure).
    std::optional<bool> firstDerivative;
    bool fieldsTouched = false;
    std::array<std::string, kFormulaFields> fields;

    bool showsPath() const { return status == Status::Loaded || status == Status::Failed; }
};

std::vector<std::string_view> formulaTokens(std::string_view line);

FormulaLoad loadFormula(const TextLines& file);
FormulaLoad loadFormulaFile(const std::string& path);

}  // namespace Lumedra
