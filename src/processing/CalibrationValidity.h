#pragma once
// The range of validity of a calibration formula: what the samples it was
// built from covered. A sample whose term values lie outside their ranges,
// or whose leverage is above the limit, is estimated by extrapolation: the
// estimate stands, but it is flagged. A formula that records no range is
// taken as it is and flags nothing.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "processing/CalibrationFormula.h"
#include "processing/WavelengthAxis.h"

namespace Lumedra {

struct CalibrationValidity {
    // Each term's lowest and highest value over the samples, in term order;
    // empty: the formula records no range of validity.
    std::vector<std::pair<double, double>> termRanges;
    // The centred design, for the leverage of a new sample with term values
    // x: h = 1 / samples + (x - termMeans)' S^-1 (x - termMeans), S being
    // the terms' sums of squares and products about their means.
    int samples = 0;
    std::vector<double> termMeans;
    std::vector<double> inverseSums;  // S^-1, its upper triangle row by row
    std::optional<double> leverageLimit;

    std::size_t terms() const { return termRanges.size(); }
    bool any() const { return !termRanges.empty(); }
    // Every part of the leverage is there and fits the number of terms.
    bool leverageKnown() const;
};

struct TermOutside {
    int term = 0;  // from 0
    double value = 0.0, lowest = 0.0, highest = 0.0;
};

struct ValidityVerdict {
    std::vector<TermOutside> terms;
    std::optional<double> leverage;  // when known
    double leverageLimit = 0.0;
    bool leverageAbove = false;

    bool outside() const { return !terms.empty() || leverageAbove; }
};

// The leverage of a sample with these term values (at least `terms()` of
// them; more are not the formula's calibrated terms); none when unknown.
std::optional<double> leverageOf(const CalibrationValidity& validity, std::span<const double> termValues);

// Checks the first `terms()` term values; fewer values than ranges do not
// fit the validity and are not checked.
ValidityVerdict checkValidity(const CalibrationValidity& validity, std::span<const double> termValues);

// The value each term of the formula reads (the terms whose wavelength is
// filled, in order), as evaluateFormula reads it; none when a wavelength is
// not a number or lies outside the slots.
std::optional<std::vector<double>> formulaTermValues(const Formula& formula, const WavelengthRange& range,
                                                     int channels, std::span<const double> firstDifference,
                                                     std::span<const double> secondDifference);

// A record's differences checked against the range of validity of the
// formula it was estimated with; nothing outside when its terms cannot be read.
ValidityVerdict checkRecordValidity(const CalibrationValidity& validity, const Formula& formula,
                                    const WavelengthRange& range, int channels,
                                    std::span<const double> firstDifference,
                                    std::span<const double> secondDifference);

// The formula's filled wavelengths, in term order.
std::vector<std::string> termWavelengths(const Formula& formula);

// Four significant digits, for messages.
std::string validityFigure(double value);

// One line for the log box: "検量範囲外: " and what lies outside, each term
// with its wavelength in the formula.
std::string validityMessage(const ValidityVerdict& verdict, const Formula& formula);

}  // namespace Lumedra
