#pragma once
// The calibration fit: which channels of a derivative spectrum, and which
// coefficients, predict a property best. Channels are added one at a time,
// each the one that most lowers the leave-one-out prediction error; after
// each addition every chosen channel may be swapped for a better one. The
// fit stops when the next channel would lower the error no more than the
// best of all candidates would by chance, and channels that no longer beat
// chance are dropped.

#include <string>
#include <vector>

namespace Lumedra {

struct FitOptions {
    int maxTerms = 6;
    // The chance level of the test a channel passes to come in, over all
    // candidate channels together.
    double chanceLevel = 0.05;
};

struct CalibrationFit {
    bool ok = false;
    std::string error;  // when not ok: one line saying why
    double intercept = 0.0;
    std::vector<int> channels;           // in the order chosen
    std::vector<double> coefficients;    // one per channel
    std::vector<double> crossValidated;  // each sample's leave-one-out prediction
    double rmsecv = 0.0;
    int collinearRefused = 0;  // candidate channels refused as nearly collinear with the chosen ones
};

// values[s][c]: the derivative of sample s at channel c; property[s]: its
// laboratory value. Channels are taken from [from, to).
CalibrationFit fitCalibration(const std::vector<std::vector<double>>& values,
                              const std::vector<double>& property, int from, int to,
                              const FitOptions& options);

}  // namespace Lumedra
