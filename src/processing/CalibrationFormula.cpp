/*
 * Computes an estimate from a formula held as text and grades it with a letter. evaluateFormula
 * first sorts the formula by its shape, then parses the intercept and adds one product for each
 * switched-on term, reading the difference through termReading. The first field that cannot be
 * used ends the evaluation with an error result. judge stands apart and needs only the estimate
 * and two limits.
 */
#include "processing/CalibrationFormula.h"

#include <cmath>
#include <optional>

#include "base/NumberFormat.h"
#include "base/Wording.h"
#include "processing/SpectrumEvaluation.h"

namespace Lumedra {

namespace {

FormulaResult formulaError(const std::string& description) {
    FormulaResult r;
    r.ok = false;
    r.error = say(Say::FormulaError, {description});
    return r;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

// Coefficients play no part: one without its wavelength still counts as no formula.
FormulaShape formulaShape(const Formula& formula) {
    if (!formula.base.empty()) return FormulaShape::Complete;
    for (const std::string& wave : formula.wave)
        if (!wave.empty()) return FormulaShape::TermsWithoutIntercept;
    return FormulaShape::None;
}

FormulaResult evaluateFormula(const Formula& formula, const WavelengthRange& range, int channels,
                              std::span<const double> firstDifference,
                              std::span<const double> secondDifference) {
    std::span<const double> v = formula.firstDerivative ? firstDifference : secondDifference;
    switch (formulaShape(formula)) {
        case FormulaShape::None: {
            FormulaResult r;
            r.ok = false;
            r.noFormula = true;
            r.error = say(Say::NoFormula);
            return r;
        }
        case FormulaShape::TermsWithoutIntercept:
            // The default result is ok with estimate 0, and the term texts are not parsed, so a
            // bad one raises no error here.
            return {};
        case FormulaShape::Complete:
            break;
    }
    std::optional<double> base = parseDouble(formula.base);
    if (!base) return formulaError(say(Say::InterceptNotNumber, {quoted(formula.base)}));
    double estimate = *base;
    for (int k = 1; k <= 6; ++k) {
        const std::string& waveText = formula.wave[k - 1];
        const std::string& coefText = formula.coef[k - 1];
        // Skipped before its coefficient is parsed, so unreadable text there does no harm while
        // the term is off.
        if (waveText.empty()) continue;
        std::optional<double> wave = parseDouble(waveText);
        const std::string term = std::to_string(k);
        if (!wave) return formulaError(say(Say::WavelengthNotNumber, {term, quoted(waveText)}));
        int channel = wavelengthToChannel(range, *wave);
        std::optional<double> coef = parseDouble(coefText);
        if (!coef) return formulaError(say(Say::CoefficientNotNumber, {term, quoted(coefText)}));
        // The bound is the number of slots, not `channels`: a channel between the two is accepted
        // and termReading gives 0 for it.
        if (channel < 0 || channel >= kSpectrumSlots)
            return formulaError(say(Say::WavelengthOffAxis,
                                    {term, waveText, formatInt(channel), formatInt(kSpectrumSlots - 1)}));
        estimate += *coef * termReading(v, channel, channels);
    }
    // Readable texts can still overflow or meet a not-a-number difference; `notFinite` lets
    // callers tell this from a field error.
    if (!std::isfinite(estimate)) {
        FormulaResult r = formulaError(say(Say::EstimateNotFinite));
        r.notFinite = true;
        return r;
    }
    FormulaResult r;
    r.estimate = estimate;
    return r;
}

// `channel` must not be negative; callers here check that first. The size test also covers a span
// shorter than `channels`.
double termReading(std::span<const double> difference, int channel, int channels) {
    return channel < channels && static_cast<std::size_t>(channel) < difference.size()
               ? difference[static_cast<std::size_t>(channel)]
               : 0.0;
}

// Comparisons are strict, so an estimate equal to a limit gets the next letter. When larger is
// better, `low` is the A limit and must be the higher number for B to occur: with low 10 and high
// 5, 12 is A, 7 is B and 5 is C.
char judge(double estimate, double low, double high, bool largerIsBetter) {
    if (largerIsBetter) {
        if (estimate > low) return 'A';
        if (estimate > high) return 'B';
        return 'C';
    }
    if (estimate < low) return 'A';
    if (estimate < high) return 'B';
    return 'C';
}

}  // namespace Lumedra
