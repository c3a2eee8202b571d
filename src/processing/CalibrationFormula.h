#pragma once
// The calibration formula that turns the differences of a spectrum into the
// estimate, and the judgement of an estimate against two limits.

#include <array>
#include <span>
#include <string>

#include "processing/WavelengthAxis.h"

namespace Lumedra {

// The formula as the operator typed it: texts, parsed at every evaluation.
struct Formula {
    std::string base;                 // intercept; empty: no formula set
    std::array<std::string, 6> coef;  // coefficients 1 to 6
    std::array<std::string, 6> wave;  // wavelengths 1 to 6 in nm; empty switches the term off
    bool firstDerivative = true;      // terms read the first difference, else the second
};

// What the formula fields hold. A term is on when its wavelength is filled.
enum class FormulaShape {
    None,                   // no intercept and no term: nothing to evaluate
    TermsWithoutIntercept,  // evaluated as 0, as the stations in service do
    Complete,               // an intercept, with or without terms
};
FormulaShape formulaShape(const Formula& formula);

struct FormulaResult {
    double estimate = 0.0;
    bool ok = true;
    // When not ok: the formula error message, CR LF and one line saying which
    // field is wrong. The estimate is then 0.0.
    std::string error;
    bool notFinite = false;  // the terms read but their sum is not a finite number
    bool noFormula = false;  // nothing to evaluate: `error` says so (Say::NoFormula)
};

// intercept + sum of coefficient k x V[channel of wavelength k], V being the
// first or the second difference. No formula at all gives no estimate; terms
// without an intercept give 0. Channels from `channels` up to the last of
// the 2048 slots hold no value and contribute 0; channels outside the slots,
// unreadable texts and an estimate that is not a finite number are errors.
FormulaResult evaluateFormula(const Formula& formula, const WavelengthRange& range, int channels,
                              std::span<const double> firstDifference,
                              std::span<const double> secondDifference);

// The difference value a term at `channel` reads: channels from `channels`
// up to the last of the slots hold no value and read 0.
double termReading(std::span<const double> difference, int channel, int channels);

// "A", "B" or "C". Direction false (smaller is better): A below low, B below
// high, C otherwise. Direction true (larger is better): A above low, B above
// high, C otherwise. A not-a-number estimate fails every test and is "C".
char judge(double estimate, double low, double high, bool largerIsBetter);

}  // namespace Lumedra
