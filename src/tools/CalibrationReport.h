#pragma once
// What the calibration builder hands out: the formula file the station
// loads, and the report of the fit as plain text and as a page.

#include <optional>
#include <string>
#include <vector>

namespace Lumedra {

struct SampleResult {
    std::string key, file;
    int row = 0;
    double reference = 0.0;
    double estimate = 0.0;                 // the station's, from the formula file's texts
    std::optional<double> crossValidated;  // training samples: the estimate with the sample left out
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

struct CalibrationSummary {
    // The formula, as the file holds it.
    bool firstDerivative = true;
    std::string intercept;
    std::vector<std::string> coefficients, wavelengths;
    std::vector<int> channels;
    // Where it came from.
    std::string smoothing, segment;
    int channelCount = 0;
    std::vector<std::string> files, validationFiles;
    std::vector<SampleResult> training, validation;
    std::vector<LeftOutRow> leftOut;              // S rows without a reference value
    std::vector<UnusedKey> unusedKeys;            // reference keys that name no S row
    std::optional<double> otherDerivativeRmsecv;  // the derivative not kept, when both were tried
    int collinearRefused = 0;
    // The figures (computeFigures).
    double rmsec = 0.0, rmsecv = 0.0, r2 = 0.0, biasCv = 0.0;
    std::optional<double> rmsep, biasValidation;
};

void computeFigures(CalibrationSummary& summary);

// The formula file: line 5 names the derivative, line 10 the intercept,
// lines 11 on the coefficient and wavelength pairs.
std::string formulaFileText(const CalibrationSummary& summary);
std::string reportText(const CalibrationSummary& summary);
// A page that needs no network: the pictures are files beside it.
std::string reportHtml(const CalibrationSummary& summary, const std::string& estimatesPicture,
                       const std::string& spectrumPicture);

}  // namespace Lumedra
