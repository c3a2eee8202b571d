#include "processing/CalibrationFormula.h"

#include <cmath>
#include <optional>

#include "base/NumberFormat.h"
#include "processing/SpectrumEvaluation.h"

namespace Lumedra {

namespace {

FormulaResult formulaError(const std::string& description) {
    FormulaResult r;
    r.ok = false;
    r.error = std::string(kFormulaErrorMessage) + "\r\n" + description;
    return r;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string term(const char* name, int k) { return std::string(name) + "(" + std::to_string(k) + ")"; }

}  // namespace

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
            r.error = kNoFormulaMessage;
            return r;
        }
        case FormulaShape::TermsWithoutIntercept:
            return {};
        case FormulaShape::Complete:
            break;
    }
    std::optional<double> base = parseDouble(formula.base);
    if (!base) return formulaError("切片 " + quoted(formula.base) + " は数値ではありません。");
    double estimate = *base;
    for (int k = 1; k <= 6; ++k) {
        const std::string& waveText = formula.wave[k - 1];
        const std::string& coefText = formula.coef[k - 1];
        if (waveText.empty()) continue;
        std::optional<double> wave = parseDouble(waveText);
        if (!wave) return formulaError(term("波長", k) + " " + quoted(waveText) + " は数値ではありません。");
        int channel = wavelengthToChannel(range, *wave);
        std::optional<double> coef = parseDouble(coefText);
        if (!coef) return formulaError(term("係数", k) + " " + quoted(coefText) + " は数値ではありません。");
        if (channel < 0 || channel >= kSpectrumSlots)
            return formulaError(term("波長", k) + " " + waveText + " nm はチャンネル " + formatInt(channel) +
                                " にあたり、0～" + formatInt(kSpectrumSlots - 1) + " の外です。");
        estimate += *coef * termReading(v, channel, channels);
    }
    if (!std::isfinite(estimate)) {
        FormulaResult r = formulaError("推定値が数値の範囲を超えました。");
        r.notFinite = true;
        return r;
    }
    FormulaResult r;
    r.estimate = estimate;
    return r;
}

double termReading(std::span<const double> difference, int channel, int channels) {
    return channel < channels && static_cast<std::size_t>(channel) < difference.size()
               ? difference[static_cast<std::size_t>(channel)]
               : 0.0;
}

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
