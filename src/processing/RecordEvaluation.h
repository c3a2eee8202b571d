#pragma once
// One record evaluated whole, from its count spectrum to the estimate or the
// reason why there is none. The station, the re-evaluation tool and the
// calibration builder all evaluate through here, so that a record gives the
// same arrays, estimate and judgement wherever it is evaluated.

#include <optional>
#include <span>
#include <string>

#include "processing/CalibrationFormula.h"
#include "processing/SpectrumEvaluation.h"
#include "processing/WavelengthAxis.h"

namespace Lumedra {

// The white and dark references; an unloaded one is never read.
struct References {
    std::span<const int> white, dark;
    bool whiteLoaded = false, darkLoaded = false;
};

// What every record of a measurement or a file is evaluated with. The widths
// are the texts as typed (nm), so that a message can quote them.
struct EvaluationSettings {
    int channels = 0;
    WavelengthRange range;
    std::string smoothingWidth, segmentWidth;
    Formula formula;
};

struct EvaluationOutcome {
    std::optional<double> estimate;  // none: `reason` says why
    NoEstimate reason = NoEstimate::None;
    // For the log box: why there is no estimate. Empty with an estimate.
    std::string message;
    // The arrays hold this record's spectra. When false they were cleared:
    // no other record's spectra stand in for a record that has none.
    bool spectra = false;

    // The estimate as a row cell takes it: not-a-number when there is none.
    double cellValue() const;
};

// Evaluates `sample` into `out`. Without an estimate the channels of `out`
// hold either this record's spectra (formula error, not finite) or zeros.
EvaluationOutcome evaluateRecord(std::span<const int> sample, const References& references,
                                 const EvaluationSettings& settings, const SpectrumArrays& out);

// The letter of a record without an estimate, whatever its limits.
inline constexpr char kNoEstimateLetter = 'C';

// What the rows of a record carry of its evaluation: the estimate (none: its
// cells stay empty) and the letter beside it. Made once where the record is
// judged and handed on whole to every row written for it.
struct RecordResult {
    std::optional<double> estimate;
    char letter = kNoEstimateLetter;

    // The estimate as a row cell takes it: not-a-number when there is none.
    double cellValue() const;
};

// The judgement letter of an estimate; none is kNoEstimateLetter.
char judgeEstimate(std::optional<double> estimate, double low, double high, bool largerIsBetter);
char judgeOutcome(const EvaluationOutcome& outcome, double low, double high, bool largerIsBetter);

// A record written without a judgement of its own (reading saved data back):
// it takes the letter last shown, unless it has no estimate.
RecordResult unjudgedResult(std::optional<double> estimate, char letterShown);

}  // namespace Lumedra
