/*
 * Takes one record from counts to an estimate or a stated reason for having none. evaluateRecord
 * checks the references and width texts, then runs evaluateSpectrum and feeds its differences to
 * evaluateFormula. A failure before the formula step clears the output arrays through
 * withoutEstimate, while a formula failure keeps the spectra. The judging functions turn the
 * optional estimate into a letter.
 */
#include "processing/RecordEvaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/NumberFormat.h"
#include "base/Wording.h"

namespace Lumedra {
namespace {

EvaluationOutcome withoutEstimate(NoEstimate reason, std::string message, int channels,
                                  const SpectrumArrays& out) {
    // A count above an array's size is cut to that size; a negative one becomes a huge std::size_t
    // and so clears the whole array.
    for (std::span<double> array : {out.absorbance, out.smoothed, out.firstDifference, out.secondDifference})
        std::fill_n(array.begin(), std::clamp<std::size_t>(channels, 0, array.size()), 0.0);
    EvaluationOutcome outcome;
    outcome.reason = reason;
    outcome.message = std::move(message);
    return outcome;
}

}  // namespace

double EvaluationOutcome::cellValue() const {
    return estimate.value_or(std::numeric_limits<double>::quiet_NaN());
}

EvaluationOutcome evaluateRecord(std::span<const int> sample, const References& references,
                                 const EvaluationSettings& settings, const SpectrumArrays& out) {
    const int n = settings.channels;
    // Returning here keeps the spans of an unloaded reference unread; with both missing, the white
    // one is reported.
    if (!references.whiteLoaded) return withoutEstimate(NoEstimate::NoWhite, say(Say::NoWhite), n, out);
    if (!references.darkLoaded) return withoutEstimate(NoEstimate::NoDark, say(Say::NoDark), n, out);
    const std::optional<double> smoothing = parseDouble(settings.smoothingWidth);
    const std::optional<double> segment = parseDouble(settings.segmentWidth);
    if (!smoothing || !segment) {
        // With both widths unreadable, the smoothing width is the one quoted.
        const std::string& bad = smoothing ? settings.segmentWidth : settings.smoothingWidth;
        return withoutEstimate(NoEstimate::Width,
                               say(smoothing ? Say::SegmentNotNumber : Say::SmoothingNotNumber, {bad}), n,
                               out);
    }
    const EvaluationStatus status = evaluateSpectrum(sample, references.white, references.dark, n,
                                                     settings.range.unit, *smoothing, *segment, out);
    if (!status.ok) return withoutEstimate(status.refusal, status.error, n, out);

    const FormulaResult result =
        evaluateFormula(settings.formula, settings.range, n, out.firstDifference, out.secondDifference);
    EvaluationOutcome outcome;
    // Set before the formula result is looked at: the spectra are valid even if the formula gives
    // no estimate.
    outcome.spectra = true;
    if (result.ok) {
        outcome.estimate = result.estimate;
    } else {
        outcome.reason = result.noFormula   ? NoEstimate::NoFormula
                         : result.notFinite ? NoEstimate::NotFinite
                                            : NoEstimate::Formula;
        outcome.message = result.error;
    }
    return outcome;
}

double RecordResult::cellValue() const { return estimate.value_or(std::numeric_limits<double>::quiet_NaN()); }

char judgeEstimate(std::optional<double> estimate, double low, double high, bool largerIsBetter) {
    // Without an estimate the limits are not consulted, so no choice of limits can turn a missing
    // value into an A or B.
    return estimate ? judge(*estimate, low, high, largerIsBetter) : kNoEstimateLetter;
}

char judgeOutcome(const EvaluationOutcome& outcome, double low, double high, bool largerIsBetter) {
    return judgeEstimate(outcome.estimate, low, high, largerIsBetter);
}

RecordResult unjudgedResult(std::optional<double> estimate, char letterShown) {
    return {estimate, estimate ? letterShown : kNoEstimateLetter};
}

}  // namespace Lumedra
