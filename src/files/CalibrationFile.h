#pragma once
// The calibration formula file (.fcd): line 5 names the derivative ("11"
// the first), line 10 the intercept, lines 11 to 16 the coefficient and
// wavelength pairs. Lines count over the non-empty lines; a line is cut into
// tokens at "," and blanks, token 0 being a label. The lines the formula
// does not use may record the processing the formula was made for, a key
// and its values: "Smoothing,16", "Segment,16" and "Axis,600,840,0.46875"
// (lower end, upper end, step; or one each as "AxisLower", "AxisUpper",
// "AxisStep"), all in nm; line 5 names the derivative when its label is
// "Derivative". They may also record the range of validity: "TermRanges"
// (each term's lowest and highest value), "LeverageLimit" with the centred
// design after it ("TermMeans" and "InverseSSP", the inverse of the terms'
// centred sums of squares and products, upper triangle row by row) and the
// sample count as token 1 of "Samples".

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/TextLines.h"
#include "processing/CalibrationFormula.h"
#include "processing/ProcessingProvenance.h"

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
    FormulaProvenance provenance;  // when the file had enough lines

    bool showsPath() const { return status == Status::Loaded || status == Status::Failed; }
    // The fields as a formula, on the derivative the file selects (else `firstDerivative`).
    Formula formula(bool firstDerivativeBefore) const;
};

std::vector<std::string_view> formulaTokens(std::string_view line);

FormulaLoad loadFormula(const TextLines& file);
FormulaLoad loadFormulaFile(const std::string& path);

// What the station's log box says of a loading, every outcome included:
// the formula loaded (and what it holds), a file too short to be a formula,
// or the failure. One line.
std::string formulaLoadReport(const std::string& path, const FormulaLoad& load);

}  // namespace Lumedra
