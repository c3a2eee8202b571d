/*
 * Fits the formula by forward selection: starting from the mean alone, each round refits the model
 * with one more channel, for each channel still allowed, and keeps the one with the smallest
 * residual sum of squares. fitFormula drives the search and solve does each fit from scratch, so
 * the coefficients of earlier terms shift as new terms join. The last accepted fit supplies the
 * numbers of the formula.
 */
#include "FormulaFit.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace Lumedra::demo {

namespace {

// An empty beta with an infinite sse means no solution; such a fit can never win a comparison in
// the search.
struct LeastSquares {
    std::vector<double> beta;  // intercept first
    double sse = std::numeric_limits<double>::infinity();
};

// Solves the normal equations of property ~ 1 + derivatives at the channels
// by Gaussian elimination with partial pivoting; sse stays infinite when the
// system is singular.
LeastSquares solve(const std::vector<std::vector<double>>& d, const std::vector<double>& y,
                   const std::vector<int>& channels) {
    const std::size_t k = channels.size() + 1;
    // Column 0 is the constant 1 of the intercept, so channels[j - 1] belongs to beta[j].
    auto x = [&](std::size_t s, std::size_t j) { return j == 0 ? 1.0 : d[s][channels[j - 1]]; };
    std::vector<std::vector<double>> a(k, std::vector<double>(k + 1, 0.0));
    for (std::size_t s = 0; s < y.size(); ++s)
        for (std::size_t i = 0; i < k; ++i) {
            for (std::size_t j = 0; j < k; ++j) a[i][j] += x(s, i) * x(s, j);
            a[i][k] += x(s, i) * y[s];
        }
    for (std::size_t col = 0; col < k; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < k; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
        if (std::abs(a[pivot][col]) < 1e-300) return {};
        std::swap(a[col], a[pivot]);
        // Rows above the pivot are cleared as well as those below, which leaves a diagonal matrix
        // and makes each beta a single division.
        for (std::size_t r = 0; r < k; ++r) {
            if (r == col) continue;
            const double factor = a[r][col] / a[col][col];
            for (std::size_t j = col; j <= k; ++j) a[r][j] -= factor * a[col][j];
        }
    }
    LeastSquares fit;
    for (std::size_t i = 0; i < k; ++i) fit.beta.push_back(a[i][k] / a[i][i]);
    fit.sse = 0.0;
    for (std::size_t s = 0; s < y.size(); ++s) {
        double estimate = 0.0;
        for (std::size_t j = 0; j < k; ++j) estimate += fit.beta[j] * x(s, j);
        fit.sse += (y[s] - estimate) * (y[s] - estimate);
    }
    return fit;
}

bool farFromChosen(int c, const std::vector<int>& chosen, int minGap) {
    for (int other : chosen)
        if (std::abs(c - other) < minGap) return false;
    return true;
}

}  // namespace

FittedFormula fitFormula(const std::vector<std::vector<double>>& derivatives,
                         const std::vector<double>& property, int first, int last, int minGap, int minTerms,
                         int maxTerms) {
    std::vector<int> chosen;
    LeastSquares best = solve(derivatives, property, chosen);  // the mean alone
    // Without samples even the intercept alone cannot be solved, and the caller gets a formula
    // with no terms.
    if (best.beta.empty()) return {};
    const double total = best.sse;
    while (static_cast<int>(chosen.size()) < maxTerms) {
        LeastSquares bestNext;
        int bestChannel = -1;
        for (int c = first; c < last; ++c) {
            if (!farFromChosen(c, chosen, minGap)) continue;
            std::vector<int> trial = chosen;
            trial.push_back(c);
            LeastSquares fit = solve(derivatives, property, trial);
            if (fit.sse < bestNext.sse) {
                bestNext = std::move(fit);
                bestChannel = c;
            }
        }
        // Nothing is left that keeps the gap and gives a solvable system, so the search ends
        // early.
        if (bestChannel < 0) break;
        // With best.sse at 100, a next fit of 85 ends the search and one of 79 is taken.
        if (static_cast<int>(chosen.size()) >= minTerms && bestNext.sse > 0.8 * best.sse) break;
        chosen.push_back(bestChannel);
        best = std::move(bestNext);
    }

    FittedFormula formula;
    formula.intercept = best.beta[0];
    formula.channels = chosen;
    formula.coefficients.assign(best.beta.begin() + 1, best.beta.end());
    formula.r2 = total > 0.0 ? 1.0 - best.sse / total : 0.0;
    // The intercept and each term use up one degree of freedom: 24 samples and 3 terms leave 20.
    const double freedom = static_cast<double>(property.size()) - static_cast<double>(chosen.size()) - 1.0;
    formula.sec = freedom > 0.0 ? std::sqrt(best.sse / freedom) : 0.0;
    return formula;
}

}  // namespace Lumedra::demo
