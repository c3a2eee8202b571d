#pragma once
// Absorbance of a sample against the white and dark references, its
// smoothing and its first and second differences, channel by channel. The
// arithmetic follows the stations in service step for step (window sums in
// ascending channel order, differences not divided), so that values agree to
// the last digit with the files they have written.

#include <span>
#include <string>

#include "base/SpectrumLayout.h"

namespace Lumedra {

// The four result arrays; each must hold at least the channel count.
struct SpectrumArrays {
    std::span<double> absorbance;
    std::span<double> smoothed;
    std::span<double> firstDifference;
    std::span<double> secondDifference;
};

// Width in nm to a length in channels: width x 0.5 / step, rounded to the
// nearest integer with halves to the even neighbour. False when the result is
// not a finite integer (a step of 0, a width beyond any channel count).
bool widthToChannels(double widthNm, double waveUnit, int& channels);

// Why a record has no estimate; None when it has one.
enum class NoEstimate {
    None,
    NoWhite,       // no white reference loaded
    NoDark,        // no dark reference loaded
    Width,         // a width that is not a number or gives too few channels
    ZeroStep,      // a wavelength step of 0 (or not a number)
    ChannelCount,  // fewer than 2 channels, or more than the arrays hold
    NoFormula,     // neither an intercept nor a term
    Formula,       // the formula cannot be evaluated
    NotFinite,     // the estimate is not a finite number
};

struct EvaluationStatus {
    bool ok = false;
    NoEstimate refusal = NoEstimate::None;  // why, when not ok
    std::string error;                      // one line for the log box when not ok
    int smoothingLength = 0;                // h
    int segmentLength = 0;                  // s
};

// Evaluates the first `channels` channels of the sample into `out`.
// Refuses, leaving `out` as it was, a channel count below 2 or beyond any of
// the arrays, a smoothing length below 1 channel and a negative segment
// length: those would read outside the spectrum or divide by zero.
EvaluationStatus evaluateSpectrum(std::span<const int> sample, std::span<const int> white,
                                  std::span<const int> dark, int channels, double waveUnit,
                                  double smoothingWidthNm, double segmentWidthNm, const SpectrumArrays& out);

}  // namespace Lumedra
