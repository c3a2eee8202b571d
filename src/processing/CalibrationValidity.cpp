/*
 * Checks whether the values a formula's terms read lie within what the calibration covered, and
 * words the result for the operator. formulaTermValues collects the values, checkValidity compares
 * them with the ranges and the leverage limit, and checkRecordValidity joins the two. Values,
 * means, ranges and wavelengths are matched purely by position among the switched-on terms, so all
 * must keep the same order.
 */
#include "processing/CalibrationValidity.h"

#include <algorithm>
#include <cmath>

#include "base/NumberFormat.h"
#include "base/SpectrumLayout.h"

namespace Lumedra {

// leverageOf indexes its arrays without further checks and relies on this. The inverse matrix is
// symmetric and only its upper triangle is stored: 3 terms need 3 * 4 / 2 = 6 numbers.
bool CalibrationValidity::leverageKnown() const {
    const std::size_t k = terms();
    return k > 0 && samples > 0 && leverageLimit && termMeans.size() == k &&
           inverseSums.size() == k * (k + 1) / 2;
}

// One over the sample count plus the quadratic form of the distances from the means. With 10
// samples, one term of mean 0.5, inverse sum 4 and value 0.7, it is 0.1 + 4 * 0.04 = 0.26.
std::optional<double> leverageOf(const CalibrationValidity& validity, std::span<const double> termValues) {
    const std::size_t k = validity.terms();
    if (!validity.leverageKnown() || termValues.size() < k) return std::nullopt;
    std::vector<double> d(k);
    for (std::size_t t = 0; t < k; ++t) d[t] = termValues[t] - validity.termMeans[t];
    double quadratic = 0.0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = i; j < k; ++j) {
            const double a = validity.inverseSums[at++];
            // The triangle is read row by row from the diagonal. Each off-diagonal number stands
            // for two equal matrix entries and so counts twice.
            quadratic += (i == j ? 1.0 : 2.0) * a * d[i] * d[j];
        }
    return 1.0 / static_cast<double>(validity.samples) + quadratic;
}

ValidityVerdict checkValidity(const CalibrationValidity& validity, std::span<const double> termValues) {
    ValidityVerdict verdict;
    // Too few values cannot be matched to the terms, so the verdict stays at its defaults.
    if (!validity.any() || termValues.size() < validity.terms()) return verdict;
    for (std::size_t t = 0; t < validity.terms(); ++t) {
        const auto [lowest, highest] = validity.termRanges[t];
        const double value = termValues[t];
        // Not-a-number lies in no range.
        if (!(value >= lowest && value <= highest))
            verdict.terms.push_back({static_cast<int>(t), value, lowest, highest});
    }
    // The ranges test each term alone; leverage can also show a combination that is unusual
    // although every value is in range.
    verdict.leverage = leverageOf(validity, termValues);
    if (verdict.leverage) {
        verdict.leverageLimit = *validity.leverageLimit;
        // Written as a negated `<=` so that a not-a-number leverage counts as above the limit.
        verdict.leverageAbove = !(*verdict.leverage <= verdict.leverageLimit);
    }
    return verdict;
}

// Follows the same steps as evaluateFormula, so the values are those the estimate used.
// Switched-off terms leave no gap: with wavelengths 1 and 3 filled, the result has two values, at
// 0 and 1.
std::optional<std::vector<double>> formulaTermValues(const Formula& formula, const WavelengthRange& range,
                                                     int channels, std::span<const double> firstDifference,
                                                     std::span<const double> secondDifference) {
    const std::span<const double> v = formula.firstDerivative ? firstDifference : secondDifference;
    std::vector<double> values;
    for (const std::string& waveText : formula.wave) {
        if (waveText.empty()) continue;
        const std::optional<double> wave = parseDouble(waveText);
        if (!wave) return std::nullopt;
        const int channel = wavelengthToChannel(range, *wave);
        if (channel < 0 || channel >= kSpectrumSlots) return std::nullopt;
        values.push_back(termReading(v, channel, channels));
    }
    return values;
}

ValidityVerdict checkRecordValidity(const CalibrationValidity& validity, const Formula& formula,
                                    const WavelengthRange& range, int channels,
                                    std::span<const double> firstDifference,
                                    std::span<const double> secondDifference) {
    const auto values = formulaTermValues(formula, range, channels, firstDifference, secondDifference);
    // Where a wavelength is unreadable or off the slots there is nothing to compare, and the
    // default verdict is returned.
    return values ? checkValidity(validity, *values) : ValidityVerdict{};
}

// Skips blanks just as formulaTermValues does, so a verdict's term index finds its own wavelength.
std::vector<std::string> termWavelengths(const Formula& formula) {
    std::vector<std::string> waves;
    for (const std::string& wave : formula.wave)
        if (!wave.empty()) waves.push_back(wave);
    return waves;
}

std::string validityFigure(double value) {
    if (value == 0.0 || !std::isfinite(value)) return formatGeneral(value);
    // Keeps about four significant digits: 12.3456 gets 3 - 1 = 2 decimals, 0.0123456 gets 5.
    // Large numbers keep their whole part. Zero and non-finite values left above because they have
    // no usable logarithm.
    const int decimals = std::max(0, 3 - static_cast<int>(std::floor(std::log10(std::abs(value)))));
    return formatGeneral(parseDouble(formatFixed(value, std::min(decimals, 15))).value_or(value));
}

// The opening and closing sentences are written whatever the verdict holds, so call it only for
// one with a term outside or the leverage above.
std::string validityMessage(const ValidityVerdict& verdict, const Formula& formula) {
    const std::vector<std::string> waves = termWavelengths(formula);
    std::string text = "検量範囲外:";
    const char* separator = " ";
    for (const TermOutside& t : verdict.terms) {
        const auto index = static_cast<std::size_t>(t.term);
        text += separator + std::string("項") + formatInt(t.term + 1) +
                (index < waves.size() ? " (" + waves[index] + " nm)" : std::string()) + " の値 " +
                validityFigure(t.value) + " (範囲 " + validityFigure(t.lowest) + "～" +
                validityFigure(t.highest) + ")";
        separator = "、";
    }
    // checkValidity sets `leverageAbove` only when the leverage has a value, which the dereference
    // below depends on.
    if (verdict.leverageAbove)
        text += separator + std::string("てこ比 ") + validityFigure(*verdict.leverage) + " (上限 " +
                validityFigure(verdict.leverageLimit) + ")";
    return text + "。推定値は検量に使った試料の範囲の外からの外挿です。";
}

}  // namespace Lumedra
