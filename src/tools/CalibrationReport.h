#pragma once
// What the calibration builder hands out: the formula file the station
// loads, and the report of the fit as plain text and as a page.

#include <optional>
#include <string>
#include <vector>

#include "processing/CalibrationValidity.h"

namespace Lumedra {

struct SampleResult {
    std::string key, file;
    int row = 0;
    double reference = 0.0;
    double estimate = 0.0;                 // the station's, from the formula file's texts
    std::optional<double> crossValidated;  // training samples: predicted with the sample left out
    double leverage = 0.0;
    double studentised = 0.0;   // training samples
    std::vector<double> terms;  // the value each term reads
    std::string outside;        // validation samples: what lies outside the range of validity
};

struct LeftOutRow {
    std::string file;
    int row = 0;
    std::string key;
};

struct UnusedKey {
    std::string key;
    int line = 0;
};

struct ScoreLine {
    std::string smoothing, segment;
    bool firstDerivative = true;
    int terms = 0;
    double rmsecv = 0.0, standardError = 0.0;
    bool chosen = false;
};

struct ValidationFigures {
    int n = 0;
    double rmsep = 0.0, low = 0.0, high = 0.0;  // with its 95 % interval
    double bias = 0.0, sep = 0.0, slope = 0.0;
};

struct DoubleCvFigures {
    int repeats = 0, folds = 0, innerRepeats = 0, innerFolds = 0;
    double rmsep = 0.0, spread = 0.0, lowest = 0.0, highest = 0.0;
    std::vector<int> termsChosen;  // index = terms
    int failedFits = 0;
};

struct CalibrationSummary {
    // Where it came from.
    std::string tool, date;
    std::string property, unit;
    std::string settingsPath, whitePath, darkPath, referencePath;
    std::vector<std::string> files, validationFiles;
    // The formula, as the file holds it.
    bool firstDerivative = true;
    std::string smoothing, segment;  // the chosen widths, nm
    int channelCount = 0;
    double axisLower = 0.0, axisUpper = 0.0, axisStep = 0.0;
    std::string intercept;
    std::vector<std::string> coefficients, wavelengths;
    std::vector<int> channels;
    std::vector<double> standardErrors;  // intercept first
    std::vector<double> inflation;
    // The range of validity.
    CalibrationValidity validity;
    std::pair<double, double> referenceRange;
    // Samples.
    std::vector<SampleResult> training, validation;
    std::vector<LeftOutRow> leftOut;    // S rows without a reference value
    std::vector<UnusedKey> unusedKeys;  // reference keys that name no S row
    int groups = 0;                     // distinct keys among the training samples
    int collinearRefused = 0;
    // The choice.
    std::vector<ScoreLine> scores;
    int chooseRepeats = 0, chooseFolds = 0;
    bool termsAsked = false;
    double rmsecv = 0.0, rmsecvError = 0.0;  // of the choice, in the cross-validation that chose it
    std::optional<DoubleCvFigures> expected;
    // The figures (computeFigures).
    double rmsec = 0.0, r2 = 0.0;
    std::optional<ValidationFigures> validationFigures;
    std::vector<std::string> warnings;
};

void computeFigures(CalibrationSummary& summary);

// The formula file: header lines the station's reader passes over (lines
// 0 to 4 and 6 to 9; the range of validity with the centred design on lines
// 7 and 8), line 5 the derivative, line 10 the intercept, lines 11 on the
// coefficient and wavelength pairs.
std::string formulaFileText(const CalibrationSummary& summary);
std::string reportText(const CalibrationSummary& summary);
// A page that needs no network: the pictures are files beside it.
struct ReportPictures {
    std::string estimates, residuals, leverage, spectrum, absorbance;
};
std::string reportHtml(const CalibrationSummary& summary, const ReportPictures& pictures);

}  // namespace Lumedra
