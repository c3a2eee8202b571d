#include "tools/CalibrationFit.h"

#include <Eigen/Dense>
#include <cmath>
#include <limits>

namespace Lumedra {
namespace {

using Eigen::ArrayXd;
using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// What share of a column may be left when the chosen columns are taken out
// of it before it counts as collinear with them (a variance inflation of a
// million).
constexpr double kCollinearShare = 1e-6;
// A sample whose leverage comes this close to 1 cannot be left out.
constexpr double kLargestLeverage = 1.0 - 1e-9;
// An error this small beside the property's spread is rounding: nothing is
// left to explain.
constexpr double kExactShare = 1e-9;
// Rounds of swapping chosen channels for better ones; each round lowers the
// error or ends the swapping, so this only bounds a pathological case.
constexpr int kSwapRounds = 10;

double rms(const ArrayXd& a) { return std::sqrt(a.square().mean()); }

struct Step {
    Index column = -1;
    double rmsecv = std::numeric_limits<double>::infinity();
};

// The forward selection, kept orthogonal: `rest` holds every candidate
// column with the intercept and the chosen columns taken out, `residual` the
// property's residual, `leverage` the hat matrix's diagonal. Adding a column
// q (unit length, orthogonal to the chosen) moves the residual by -q(q.y)
// and the leverage by q^2, so every candidate's leave-one-out error costs
// one pass over the samples.
class Selection {
public:
    Selection(MatrixXd candidates, const VectorXd& y)
        : rest_(std::move(candidates)),
          residual_(y.array() - y.mean()),
          leverage_(ArrayXd::Constant(y.size(), 1.0 / static_cast<double>(y.size()))) {
        rest_.rowwise() -= rest_.colwise().mean();
        ownNorm_ = rest_.colwise().squaredNorm().transpose();
        used_ = Eigen::Array<bool, Eigen::Dynamic, 1>::Constant(rest_.cols(), false);
    }

    double rmsecv() const { return rms(residual_ / (1.0 - leverage_)); }
    bool anyVaries() const { return (ownNorm_.array() > 0.0).any(); }

    Step best(int& collinear) const {
        Step step;
        collinear = 0;
        for (Index j = 0; j < rest_.cols(); ++j) {
            if (used_(j) || ownNorm_(j) <= 0.0) continue;
            const double norm = rest_.col(j).squaredNorm();
            if (norm <= kCollinearShare * ownNorm_(j)) {
                ++collinear;
                continue;
            }
            const ArrayXd q = rest_.col(j).array() / std::sqrt(norm);
            const ArrayXd leverage = leverage_ + q.square();
            if (leverage.maxCoeff() >= kLargestLeverage) continue;
            const double error = rms((residual_ - q * (q * residual_).sum()) / (1.0 - leverage));
            if (error < step.rmsecv) step = {j, error};
        }
        return step;
    }

    void add(Index j) {
        const VectorXd q = rest_.col(j).normalized();
        residual_ -= q.array() * (q.array() * residual_).sum();
        leverage_ += q.array().square();
        rest_ -= q * (q.transpose() * rest_);
        used_(j) = true;
    }

    // A copy with these columns added.
    Selection with(const std::vector<Index>& columns) const {
        Selection copy = *this;
        for (Index j : columns) copy.add(j);
        return copy;
    }

    ArrayXd crossValidated(const VectorXd& y) const { return y.array() - residual_ / (1.0 - leverage_); }

private:
    MatrixXd rest_;
    ArrayXd residual_, leverage_;
    VectorXd ownNorm_;
    Eigen::Array<bool, Eigen::Dynamic, 1> used_;
};

// What share of the leave-one-out error a new channel must leave at most to
// come in: the partial F test of the k-th term on n samples, F > z^2 with z
// the two-sided normal quantile of the chance level over the m candidates
// (Bonferroni), asks the squared error to fall below 1 / (1 + z^2 / (n - k - 1))
// of what it was. The share is 0 when the samples are too few for k terms.
class ChanceGain {
public:
    ChanceGain(double level, Index candidates, Index samples) : samples_(samples) {
        const double p = level / static_cast<double>(std::max<Index>(candidates, 1));
        double low = 0.0, high = 40.0;
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (low + high);
            (std::erfc(mid / std::sqrt(2.0)) > p ? low : high) = mid;
        }
        z2_ = low * low;
    }
    double share(std::size_t terms) const {
        const double freedom = static_cast<double>(samples_) - static_cast<double>(terms) - 1.0;
        return freedom >= 1.0 ? 1.0 / std::sqrt(1.0 + z2_ / freedom) : 0.0;
    }

private:
    Index samples_;
    double z2_ = 0.0;
};

Step bestAddition(const Selection& start, const std::vector<Index>& chosen, int& collinear) {
    return start.with(chosen).best(collinear);
}

// A channel chosen early may be bettered by a neighbour once later ones are
// in: each chosen channel in turn is replaced by the best one given the
// others, while that lowers the error.
double improveBySwaps(const Selection& start, std::vector<Index>& chosen, double rmsecv) {
    for (int round = 0; round < kSwapRounds; ++round) {
        bool swapped = false;
        for (std::size_t t = 0; t < chosen.size(); ++t) {
            std::vector<Index> others = chosen;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(t));
            int collinear = 0;
            const Step step = bestAddition(start, others, collinear);
            if (step.column >= 0 && step.column != chosen[t] && step.rmsecv < rmsecv * (1.0 - 1e-12)) {
                chosen[t] = step.column;
                rmsecv = step.rmsecv;
                swapped = true;
            }
        }
        if (!swapped) break;
    }
    return rmsecv;
}

// After swaps a channel may no longer earn its place: drop the weakest
// while it lowers the error by no more than chance would.
double dropWeakTerms(const Selection& start, std::vector<Index>& chosen, double rmsecv,
                     const ChanceGain& chance) {
    while (chosen.size() > 1) {
        std::size_t weakest = 0;
        double without = std::numeric_limits<double>::infinity();
        for (std::size_t t = 0; t < chosen.size(); ++t) {
            std::vector<Index> others = chosen;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(t));
            const double error = start.with(others).rmsecv();
            if (error < without) {
                without = error;
                weakest = t;
            }
        }
        if (chance.share(chosen.size()) * without > rmsecv) break;
        chosen.erase(chosen.begin() + static_cast<std::ptrdiff_t>(weakest));
        rmsecv = without;
    }
    return rmsecv;
}

}  // namespace

CalibrationFit fitCalibration(const std::vector<std::vector<double>>& values,
                              const std::vector<double>& property, int from, int to,
                              const FitOptions& options) {
    CalibrationFit fit;
    const auto n = static_cast<Index>(property.size());
    if (to <= from) {
        fit.error = "the derivative holds no channel of its own with these smoothing and segment widths";
        return fit;
    }
    MatrixXd candidates(n, to - from);
    VectorXd y(n);
    for (Index s = 0; s < n; ++s) {
        y(s) = property[static_cast<std::size_t>(s)];
        for (int c = from; c < to; ++c)
            candidates(s, c - from) = values[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)];
    }
    if (!candidates.allFinite()) {
        fit.error = "the derivative is not a finite number on some channel";
        return fit;
    }
    const Selection start(candidates, y);
    if (!start.anyVaries()) {
        fit.error = "the derivative is the same for every sample on every channel: nothing to calibrate on";
        return fit;
    }

    const double exact = kExactShare * std::sqrt((y.array() - y.mean()).square().mean());
    const ChanceGain chance(options.chanceLevel, candidates.cols(), n);
    std::vector<Index> chosen;
    double rmsecv = start.rmsecv();
    while (static_cast<int>(chosen.size()) < options.maxTerms && rmsecv > exact) {
        int collinear = 0;
        const Step step = bestAddition(start, chosen, collinear);
        fit.collinearRefused = std::max(fit.collinearRefused, collinear);
        if (step.column < 0 || step.rmsecv >= chance.share(chosen.size() + 1) * rmsecv) break;
        chosen.push_back(step.column);
        rmsecv = improveBySwaps(start, chosen, step.rmsecv);
    }
    rmsecv = dropWeakTerms(start, chosen, rmsecv, chance);
    if (chosen.empty()) {
        fit.error = "no channel predicts the property better than its mean does (leave-one-out)";
        return fit;
    }

    // The coefficients by a rank-revealing QR of [1, chosen columns].
    MatrixXd design(n, static_cast<Index>(chosen.size()) + 1);
    design.col(0).setOnes();
    for (std::size_t t = 0; t < chosen.size(); ++t)
        design.col(static_cast<Index>(t) + 1) = candidates.col(chosen[t]);
    Eigen::ColPivHouseholderQR<MatrixXd> qr(design);
    qr.setThreshold(1e-12);
    if (qr.rank() < design.cols()) {
        fit.error = "the chosen channels are nearly collinear: the coefficients cannot be told apart";
        return fit;
    }
    const VectorXd beta = qr.solve(y);
    fit.ok = true;
    fit.intercept = beta(0);
    for (std::size_t t = 0; t < chosen.size(); ++t) {
        fit.channels.push_back(from + static_cast<int>(chosen[t]));
        fit.coefficients.push_back(beta(static_cast<Index>(t) + 1));
    }
    const ArrayXd predicted = start.with(chosen).crossValidated(y);
    fit.crossValidated.assign(predicted.data(), predicted.data() + predicted.size());
    fit.rmsecv = rmsecv;
    return fit;
}

}  // namespace Lumedra
