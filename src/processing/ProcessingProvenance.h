#pragma once
// The processing a calibration formula was made for (derivative, smoothing
// and segment widths, wavelength axis) against the processing in force
// where it is applied. A formula applied to differently processed spectra
// gives estimates that are off by a bias nobody sees, so a difference is
// said; formulas that record nothing are taken as they are.

#include <optional>
#include <string>
#include <vector>

#include "processing/CalibrationFormula.h"
#include "processing/CalibrationValidity.h"
#include "processing/WavelengthAxis.h"

namespace Lumedra {

// What the formula file records; each item may be missing.
struct FormulaProvenance {
    std::optional<bool> firstDerivative;
    std::optional<std::string> smoothing, segment;              // nm, as written
    std::optional<std::string> axisLower, axisUpper, axisStep;  // nm, as written
    // What its samples covered; not part of the processing compared here.
    CalibrationValidity validity;

    // Records some of the processing.
    bool any() const;
};

// The processing in force. The axis is missing where it is not known yet
// (the re-evaluation before its first S file).
struct ProcessingInForce {
    bool firstDerivative = true;
    std::string smoothing, segment;  // nm, as typed
    std::optional<WavelengthRange> axis;
};

struct ProvenanceDifference {
    std::string key;      // as the formula file names it, e.g. "Smoothing"
    std::string item;     // for the log box, e.g. "スムージング幅"
    std::string formula;  // what the formula was made with
    std::string inForce;  // what is set now
};

// Numbers are compared as numbers ("16" and "16.0" agree; axis values
// within a millionth); a text that is not a number must match as text. Of
// the axis, the lower end and the step are compared (they place the
// formula's wavelengths on channels); the upper end is kept for reading.
std::vector<ProvenanceDifference> provenanceDifferences(const FormulaProvenance& made,
                                                        const ProcessingInForce& now);

// One line for the log box naming every difference with both values.
std::string describeDifferences(const std::vector<ProvenanceDifference>& differences);

// The station's view of the loaded formula: its provenance applies while the
// formula fields still hold what was loaded; a typed formula records
// nothing. `check` says when the verdict changes, so that the log box gets
// one line per change and not one per measurement.
class ProvenanceWatch {
public:
    void formulaLoaded(const Formula& loaded, const FormulaProvenance& provenance);

    struct Verdict {
        bool differs = false;
        std::string said;  // a line for the log box when the verdict changed, else empty
    };
    Verdict check(const Formula& inForce, const ProcessingInForce& now);

    // The differences found by the last check (for a mark on the screens).
    bool differs() const { return !last_.empty(); }

    // The loaded formula's range of validity while the formula in force,
    // derivative included, is still the one loaded; else null.
    const CalibrationValidity* validity(const Formula& inForce) const;

private:
    bool stillLoaded(const Formula& inForce) const;

    std::optional<Formula> loaded_;
    FormulaProvenance provenance_;
    std::string last_;  // the description given last; empty: in agreement
};

}  // namespace Lumedra
