#pragma once
// The calibration fit: which processing (derivative and widths), which
// channels of it and which coefficients predict a property best.
//
// For one processing and one set of samples the search gives the best set
// of k channels for each k: every single channel and every pair are tried
// (least residual sum of squares), then channels are added one at a time
// from the best pair, each addition followed by swaps of every chosen
// channel for a better one. Which processing and how many terms is chosen
// by a repeated k-fold cross-validation of that whole search, with the
// one-standard-error rule: the fewest terms whose error lies within one
// standard error of the lowest. Samples of one group (one barcode measured
// more than once) always fall into the same fold.

#include <Eigen/Dense>
#include <string>
#include <vector>

namespace Lumedra {

// The candidate columns of one processing: one row per sample, column c
// holding channel `from` + c.
struct CandidateColumns {
    Eigen::MatrixXd values;
    int from = 0;
};

struct FitOptions {
    int maxTerms = 6;
    bool exactTerms = false;  // exactly maxTerms terms, never fewer
    int folds = 5;            // of the cross-validation that chooses
    int repeats = 2;          // each with its own split
    unsigned seed = 1;
    int threads = 0;  // 0: one per core
};

// The cross-validated error of one processing with one number of terms.
struct CandidateScore {
    int processing = 0;
    int terms = 0;
    double rmsecv = 0.0;
    double standardError = 0.0;
};

struct CalibrationFit {
    bool ok = false;
    std::string error;  // when not ok: one line saying why
    int processing = 0;
    double intercept = 0.0;
    std::vector<int> channels;           // in the order chosen
    std::vector<double> coefficients;    // one per channel
    std::vector<double> crossValidated;  // each sample's prediction in the choosing cross-validation
    double rmsecv = 0.0;                 // of the chosen candidate in the cross-validation that chose it
    double standardError = 0.0;
    std::vector<CandidateScore> scores;  // every candidate that every fold could fit
    int folds = 0;                       // as used (fewer than asked when groups are few)
    int collinearRefused = 0;            // candidate channels the chosen ones explain almost entirely
};

// The whole selection on the samples `rows` (all when empty). `groups[s]`
// names sample s's group.
CalibrationFit fitCalibration(const std::vector<CandidateColumns>& processings,
                              const std::vector<double>& property, const std::vector<int>& groups,
                              const FitOptions& options, const std::vector<int>& rows = {});

// The repeated double cross-validation of fitCalibration: each outer fold
// predicted by a fit (with its own inner choice) on the other folds.
struct ExpectedError {
    int repeats = 0, folds = 0;
    std::vector<double> rmsepPerRepeat;
    double rmsep = 0.0;   // root of the mean squared error over every repeat
    double spread = 0.0;  // standard deviation of the repeats' figures
    double lowest = 0.0, highest = 0.0;
    std::vector<double> prediction;     // per sample, mean over the repeats
    std::vector<int> termsChosen;       // how often each number of terms was chosen (index = terms)
    std::vector<int> processingChosen;  // how often each processing was chosen
    int failedFits = 0;                 // outer folds whose fit gave no formula
};
ExpectedError doubleCrossValidate(const std::vector<CandidateColumns>& processings,
                                  const std::vector<double>& property, const std::vector<int>& groups,
                                  const FitOptions& inner, int repeats, int folds);

// A fitted formula seen on its own samples. `terms[s][t]`: term t's value
// of sample s.
struct FitDiagnostics {
    std::vector<double> standardErrors;         // intercept first, then each coefficient
    std::vector<double> inflation;              // variance inflation of each term
    std::vector<double> leverage, studentised;  // per sample
    double residualSd = 0.0;
    // The centred design, for the leverage of new samples: each term's mean
    // and the inverse of the terms' sums of squares and products about their
    // means, upper triangle row by row.
    std::vector<double> termMeans, inverseSums;
};
FitDiagnostics diagnoseFit(const std::vector<std::vector<double>>& terms, const std::vector<double>& property,
                           double intercept, const std::vector<double>& coefficients);

// Folds of the groups: each group, in a random order of this seed, to the
// next fold in turn. Returns each sample's fold.
std::vector<int> groupFolds(const std::vector<int>& groups, int folds, unsigned seed);

// The smallest number of samples that leaves at least `needed` samples to
// fit in each inner fold of a double cross-validation with these folds
// (outer folds below 2: a single cross-validation).
int samplesForDoubleCv(int needed, int outerFolds, int innerFolds);

}  // namespace Lumedra
