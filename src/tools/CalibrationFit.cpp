/*
 * Chooses a processing and a small set of channels for a linear formula by repeated
 * cross-validation over groups, fits the coefficients, and measures how well the whole procedure
 * predicts samples it has not seen. For each processing the sums of squares over all fitted
 * samples are worked out once; each fold then subtracts its left-out samples, searches growing
 * sets of columns on the sums alone, and refits each set by QR on the real data before predicting.
 * The double cross-validation runs that whole choice again inside each outer fold. Fold tasks run
 * in parallel, share the full sums read-only and write to slots of their own. A separate step
 * works out the standard errors, leverages and inflations of a finished formula.
 */
#include "tools/CalibrationFit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <thread>

namespace Lumedra {
namespace {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// What share of a column may be left when the chosen columns are taken out
// of it before it counts as collinear with them (a variance inflation of a
// million).
constexpr double kCollinearShare = 1e-6;
// A residual sum of squares this small beside the property's is rounding:
// nothing is left to explain.
constexpr double kExactShare = 1e-20;
// Rounds of swapping chosen channels for better ones; each round lowers the
// error or ends the swapping, so this only bounds a pathological case.
constexpr int kSwapRounds = 10;

// Zero or less asks for one thread per processor. The library may report 0 when it cannot tell, so
// at least one is assumed.
int threadCount(int asked) {
    return asked > 0 ? asked : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Runs job(0) ... job(count - 1) on up to `threads` threads.
template <class Job>
void parallelFor(int count, int threads, const Job& job) {
    threads = std::min(threads, count);
    if (threads <= 1) {
        for (int i = 0; i < count; ++i) job(i);
        return;
    }
    // The shared counter hands each index to exactly one thread, in no fixed order of completion.
    // Jobs must therefore not depend on each other and must write to places of their own.
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) job(i);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // The threads hold references to the counter and the job, so they must end before this
    // function returns.
    for (std::thread& thread : pool) thread.join();
}

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Sums of squares and products of the candidate columns and the property
// over the samples of one fit, about their means. Only the lower triangle
// of `squares` is kept: on 2,048 channels it alone holds 32 MB.
struct AllMoments {
    RowMatrix centred;  // the samples' columns less their means, one row per sample
    VectorXd property;  // the samples' property less its mean
    MatrixXd squares;
};

// `rows` picks the samples of the fit out of x and y. From here on a sample is known by its
// position in `rows`, not by its row in x, and that is what Moments expects in `out`.
AllMoments allMoments(const MatrixXd& x, const VectorXd& y, const std::vector<int>& rows) {
    AllMoments all;
    const auto n = static_cast<Index>(rows.size());
    all.centred.resize(n, x.cols());
    all.property.resize(n);
    for (Index i = 0; i < n; ++i) {
        all.centred.row(i) = x.row(rows[static_cast<std::size_t>(i)]);
        all.property(i) = y(rows[static_cast<std::size_t>(i)]);
    }
    all.centred.rowwise() -= all.centred.colwise().mean();
    all.property.array() -= all.property.mean();
    all.squares = MatrixXd::Zero(x.cols(), x.cols());
    // Updating one triangle halves the work. The upper one stays zero, so a reader must take the
    // larger index as the row.
    all.squares.selfadjointView<Eigen::Lower>().rankUpdate(all.centred.transpose());
    return all;
}

// The same sums over the fit's samples less some left out (`out`, indices
// into the fit's samples), about the kept samples' own means, worked out
// from the whole set's sums when asked: G = S - Zo'Zo - s s' / t with s the
// kept samples' sums about the whole set's means.
class Moments {
public:
    // Worked example for one column: values 1, 2 and 6 have mean 3, are centred to -2, -1 and 3,
    // and S is 14. Leaving out the third gives s = -3 and t = 2, so G = 14 - 9 - 9/2 = 0.5, which
    // is the sum of squares of 1 and 2 about their own mean 1.5. At least one sample must be kept,
    // as t is a divisor.
    Moments(const AllMoments& all, const std::vector<int>& out) : all_(all) {
        const Index columns = all.squares.cols();
        const auto left = static_cast<Index>(out.size());
        // The left-out samples' rows, and one more: the kept samples' sums
        // over the root of their count, so that one product takes both out.
        taken_.resize(left + 1, columns);
        VectorXd leftProperty(left);
        for (Index i = 0; i < left; ++i) {
            taken_.row(i) = all.centred.row(out[static_cast<std::size_t>(i)]);
            leftProperty(i) = all.property(out[static_cast<std::size_t>(i)]);
        }
        samples_ = all.centred.rows() - left;
        const double t = static_cast<double>(samples_);
        // The centred columns sum to zero over the whole set, so the kept samples' sums are the
        // left-out ones' with the sign turned.
        const VectorXd sums = -taken_.topRows(left).colwise().sum().transpose();
        taken_.row(left) = sums.transpose() / std::sqrt(t);
        const double propertySum = -leftProperty.sum();
        // The extra row of `taken_` is in this norm as well, so both corrections to the diagonal
        // come out in one step.
        own_ = all.squares.diagonal() - taken_.colwise().squaredNorm().transpose();
        cross_ = all.centred.transpose() * all.property - taken_.topRows(left).transpose() * leftProperty -
                 sums * (propertySum / t);
        // Rounding could push a property that is constant over the kept samples slightly below
        // zero; `path` takes a total of zero as nothing to fit.
        total_ = std::max(
            0.0, all.property.squaredNorm() - leftProperty.squaredNorm() - propertySum * propertySum / t);
        // Rounding may leave a constant column a hair above or below zero.
        const double largest = own_.size() > 0 ? own_.maxCoeff() : 0.0;
        // Zero marks a column as unusable, and both searches pass over such columns. The negated
        // test also catches a value that is not a number.
        for (Index j = 0; j < columns; ++j)
            if (!(own_(j) > 1e-14 * largest)) own_(j) = 0.0;
    }

    Index columns() const { return own_.size(); }
    Index samples() const { return samples_; }
    double total() const { return total_; }
    const VectorXd& own() const { return own_; }
    const VectorXd& cross() const { return cross_; }
    // The whole set's sums; only the lower triangle holds them.
    const MatrixXd& squares() const { return all_.squares; }

    // Column c of G, whole.
    const VectorXd& column(Index c) const {
        // Columns are worked out on demand and kept, as swapping asks for the same few again and
        // again. The cache has no lock, so one Moments belongs to one thread. References handed
        // out stay valid because a map does not move its elements.
        const auto found = columns_.find(c);
        if (found != columns_.end()) return found->second;
        const MatrixXd& s = all_.squares;
        const Index m = s.cols();
        VectorXd g(m);
        // From the diagonal down the values stand in column c; above it they are read from row c
        // instead. For c = 2, g(0) and g(1) come from s(2, 0) and s(2, 1).
        g.tail(m - c) = s.col(c).tail(m - c);
        for (Index j = 0; j < c; ++j) g(j) = s(c, j);
        g -= taken_.transpose() * taken_.col(c);
        return columns_.emplace(c, std::move(g)).first->second;
    }

    // What is taken from rows from..m-1 of columns from..from+width-1 of
    // the whole set's sums to give G there.
    void takenBlock(Index from, Index width, MatrixXd& block) const {
        // Rows above `from` are left out because they belong to the upper triangle, so row 0 of
        // the block stands for row `from` of G.
        const Index rows = columns() - from;
        block.noalias() = taken_.middleCols(from, rows).transpose() * taken_.middleCols(from, width);
    }

private:
    // Held by reference: the whole set's sums must outlive this object.
    const AllMoments& all_;
    RowMatrix taken_;
    VectorXd own_, cross_;
    double total_ = 0.0;
    Index samples_ = 0;
    mutable std::map<Index, VectorXd> columns_;
};

// As first set, with column -1 and an infinite error, it says that no column could be added.
struct Step {
    Index column = -1;
    double rss = std::numeric_limits<double>::infinity();
};

// Best subsets by least residual sum of squares, from the moments alone.
class TermSearch {
public:
    explicit TermSearch(const Moments& m) : m_(m) {}

    // With G = LL' over the chosen columns and c the solution of Lc = cross, the squares explained
    // are the squared length of c. Columns that cannot be factored count as infinitely bad, so a
    // comparison never favours them.
    double rss(const std::vector<Index>& chosen) const {
        if (chosen.empty()) return m_.total();
        const auto [l, ok] = factor(chosen);
        if (!ok) return std::numeric_limits<double>::infinity();
        return m_.total() - l.triangularView<Eigen::Lower>().solve(crossOf(chosen)).squaredNorm();
    }

    // The column whose addition lowers the residual most; `collinear`
    // counts those refused as nearly collinear with the chosen.
    Step bestAddition(const std::vector<Index>& chosen, int* collinear = nullptr) const {
        Step step;
        const Index columns = m_.columns();
        const auto k = static_cast<Index>(chosen.size());
        MatrixXd w;
        VectorXd c;
        double rssNow = m_.total();
        if (k > 0) {
            const auto [l, ok] = factor(chosen);
            if (!ok) return step;
            MatrixXd rows(k, columns);
            for (Index t = 0; t < k; ++t)
                rows.row(t) = m_.column(chosen[static_cast<std::size_t>(t)]).transpose();
            // Column j of w is the part of candidate j that the chosen columns already account
            // for. Example: one chosen column with own 9 and cross 6 gives L = 3 and c = 2. A
            // candidate with own 4, cross 5 and product 3 with the chosen one has w = 1, so left =
            // 4 - 1 = 3, part = 5 - 2 = 3 and the gain is 9 / 3 = 3.
            w = l.triangularView<Eigen::Lower>().solve(rows);
            c = l.triangularView<Eigen::Lower>().solve(crossOf(chosen));
            rssNow -= c.squaredNorm();
        }
        // Below any real gain, so that a column with a gain of zero is still returned; -1 in the
        // result then means that no column was usable. On a tie the lower index stays.
        double bestGain = -1.0;
        int refused = 0;
        for (Index j = 0; j < columns; ++j) {
            const double own = m_.own()(j);
            if (own <= 0.0 || std::find(chosen.begin(), chosen.end(), j) != chosen.end()) continue;
            double left = own, part = m_.cross()(j);
            if (k > 0) {
                left -= w.col(j).squaredNorm();
                part -= w.col(j).dot(c);
            }
            // Dividing by a nearly empty remainder would turn rounding into a huge gain. The test
            // is negated so that a value that is not a number is refused too.
            if (!(left > kCollinearShare * own)) {
                ++refused;
                continue;
            }
            const double gain = part * part / left;
            if (gain > bestGain) {
                bestGain = gain;
                step.column = j;
            }
        }
        if (collinear) *collinear = refused;
        if (step.column >= 0) step.rss = rssNow - bestGain;
        return step;
    }

    // Every pair tried, a block of columns of G at a time; the better
    // single of the pair comes first.
    std::vector<Index> bestPair() const {
        // One matrix product serves 32 columns at once, which is far cheaper than correcting each
        // pair, while the block stays small beside the full square. The buffers are kept per
        // thread, so repeated folds do not allocate them anew.
        constexpr Index kBlock = 32;
        const Index columns = m_.columns();
        const double* own = m_.own().data();
        const double* cross = m_.cross().data();
        thread_local MatrixXd block;
        thread_local std::vector<double> gains;
        gains.resize(static_cast<std::size_t>(columns));
        double bestGain = -1.0;
        Index bi = -1, bj = -1;
        for (Index from = 0; from < columns; from += kBlock) {
            const Index width = std::min(kBlock, columns - from);
            m_.takenBlock(from, width, block);
            for (Index b = 0; b < width; ++b) {
                const Index i = from + b;
                const double gi = own[i], ci = cross[i];
                if (gi <= 0.0) continue;
                // Block row 0 is row `from` of G, so the pointer is moved back to let j index both
                // arrays: with from = 32, row 40 is found at block row 8.
                const double* taken = block.col(b).data() - from;  // G(j, i) = whole(j, i) - taken[j]
                const double* whole = m_.squares().col(i).data();
                double* gain = gains.data();
                // One pass the compiler can keep in vector registers, then the search.
                for (Index j = i + 1; j < columns; ++j) {
                    // j is above i throughout, so `whole[j]` lies in the lower triangle, the only
                    // one filled.
                    const double gj = own[j], gij = whole[j] - taken[j], cj = cross[j];
                    // The gain of the pair solved directly as a 2 by 2 system. With own 9 and 4,
                    // cross 6 and 5 and product 3, det = 36 - 9 = 27 and num = 144 - 180 + 225 =
                    // 189, a gain of 7. Dividing det by gi gives what is left of column j, so the
                    // limit is the same as in `bestAddition`. An unusable j has own 0, fails the
                    // test and gets -1.
                    const double det = gi * gj - gij * gij;
                    const double num = ci * ci * gj - 2.0 * ci * cj * gij + cj * cj * gi;
                    gain[j] = det > kCollinearShare * gi * gj ? num / det : -1.0;
                }
                for (Index j = i + 1; j < columns; ++j)
                    if (gain[j] > bestGain) {
                        bestGain = gain[j];
                        bi = i;
                        bj = j;
                    }
            }
        }
        if (bi < 0) return {};
        // The order does not change the fit, but it carries through to the order of the channels
        // in the result.
        const bool firstBetter = cross[bi] * cross[bi] / own[bi] >= cross[bj] * cross[bj] / own[bj];
        return firstBetter ? std::vector<Index>{bi, bj} : std::vector<Index>{bj, bi};
    }

    // A chosen channel may be bettered once others are in: each in turn is
    // replaced by the best one given the others, while that lowers the error.
    void swap(std::vector<Index>& chosen) const {
        double now = rss(chosen);
        for (int round = 0; round < kSwapRounds; ++round) {
            bool swapped = false;
            for (std::size_t t = 0; t < chosen.size(); ++t) {
                std::vector<Index> others = chosen;
                others.erase(others.begin() + static_cast<std::ptrdiff_t>(t));
                // The column taken out is itself a candidate here, so getting it back means that
                // its place is already best filled.
                const Step step = bestAddition(others);
                // The margin keeps two sets that differ only by rounding from replacing each other
                // in turn.
                if (step.column >= 0 && step.column != chosen[t] && step.rss < now * (1.0 - 1e-12)) {
                    chosen[t] = step.column;
                    now = step.rss;
                    swapped = true;
                }
            }
            if (!swapped) break;
        }
    }

    // The best set of 1, 2, ... up to `maxTerms` columns; fewer when the
    // samples or the columns run out, or nothing is left to explain.
    std::vector<std::vector<Index>> path(int maxTerms) const {
        std::vector<std::vector<Index>> sets;
        // With k terms and an intercept this leaves at least one degree of freedom: 8 samples
        // allow at most 6 terms.
        const int limit = static_cast<int>(std::min<Index>(maxTerms, m_.samples() - 2));
        const double exact = kExactShare * m_.total();
        if (limit < 1 || m_.total() <= 0.0) return sets;
        const Step first = bestAddition({});
        if (first.column < 0) return sets;
        sets.push_back({first.column});
        if (limit < 2 || first.rss <= exact) return sets;
        // The pair is searched afresh and need not hold the best single column, since two columns
        // may explain together what neither does alone.
        std::vector<Index> chosen = bestPair();
        if (chosen.empty()) return sets;
        sets.push_back(chosen);
        for (int k = 3; k <= limit; ++k) {
            // Once the rest is rounding, a further column would be picked by noise.
            if (rss(chosen) <= exact) break;
            const Step step = bestAddition(chosen);
            if (step.column < 0) break;
            chosen.push_back(step.column);
            swap(chosen);
            // Sets are added without gaps, so entry k - 1 has k columns and callers read the
            // number of terms from the position. Each set starts from the one before, but swapping
            // may have changed its members.
            sets.push_back(chosen);
        }
        return sets;
    }

    // Runs the search for its count alone. The count stays 0 when the chosen columns themselves
    // cannot be factored.
    int collinearWith(const std::vector<Index>& chosen) const {
        int refused = 0;
        bestAddition(chosen, &refused);
        return refused;
    }

private:
    // Cholesky factor of G over the chosen columns, in their order. False means that G is not
    // positive definite there, so the columns depend on each other to within rounding.
    std::pair<MatrixXd, bool> factor(const std::vector<Index>& chosen) const {
        const auto k = static_cast<Index>(chosen.size());
        MatrixXd g(k, k);
        for (Index a = 0; a < k; ++a) {
            const VectorXd& column = m_.column(chosen[static_cast<std::size_t>(a)]);
            for (Index b = 0; b < k; ++b) g(b, a) = column(chosen[static_cast<std::size_t>(b)]);
        }
        Eigen::LLT<MatrixXd> llt(g);
        if (llt.info() != Eigen::Success) return {MatrixXd(), false};
        return {llt.matrixL(), true};
    }
    VectorXd crossOf(const std::vector<Index>& chosen) const {
        VectorXd c(static_cast<Index>(chosen.size()));
        for (std::size_t t = 0; t < chosen.size(); ++t) c(static_cast<Index>(t)) = m_.cross()(chosen[t]);
        return c;
    }

    const Moments& m_;
};

// `ok` stays false when the columns cannot be told apart or a coefficient is not finite; the other
// fields must not be used then.
struct LinearModel {
    bool ok = false;
    double intercept = 0.0;
    VectorXd coefficients;
};

// Least squares by a rank-revealing QR of [1, chosen columns].
LinearModel fitModel(const MatrixXd& x, const VectorXd& y, const std::vector<int>& rows,
                     const std::vector<Index>& columns) {
    const auto n = static_cast<Index>(rows.size());
    const auto k = static_cast<Index>(columns.size());
    MatrixXd design(n, k + 1);
    VectorXd v(n);
    for (Index i = 0; i < n; ++i) {
        const int r = rows[static_cast<std::size_t>(i)];
        design(i, 0) = 1.0;
        for (Index t = 0; t < k; ++t) design(i, t + 1) = x(r, columns[static_cast<std::size_t>(t)]);
        v(i) = y(r);
    }
    // The search works on squared sums, which lose about half the digits; the coefficients are
    // therefore fitted on the values themselves, not taken from the search.
    Eigen::ColPivHouseholderQR<MatrixXd> qr(design);
    qr.setThreshold(1e-12);
    LinearModel model;
    // Also true when there are fewer samples than unknowns, since the rank cannot exceed the
    // number of rows.
    if (qr.rank() < design.cols()) return model;
    const VectorXd beta = qr.solve(v);
    model.ok = beta.allFinite();
    model.intercept = beta(0);
    model.coefficients = beta.tail(k);
    return model;
}

// `columns` must be the list the model was fitted with, in the same order, as coefficients are
// matched by position.
double predict(const LinearModel& model, const MatrixXd& x, int row, const std::vector<Index>& columns) {
    double sum = model.intercept;
    for (std::size_t t = 0; t < columns.size(); ++t)
        sum += model.coefficients(static_cast<Index>(t)) * x(row, columns[t]);
    return sum;
}

int distinctCount(const std::vector<int>& values) {
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return static_cast<int>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
}

// One fold of one repeat for one processing: each k-term model's
// predictions of the fold's samples (empty from the first k that cannot be
// fitted).
struct FoldResult {
    std::vector<std::vector<double>> predictions;  // [k - 1][sample of the fold]
};

// `test` and `out` name the same fold in two ways: `test` as rows of the value matrix, for
// predicting, and `out` as positions among the fit's samples, for the sums. Mixing them up would
// go unnoticed when all samples are used and give wrong sums when only some are.
FoldResult predictFold(const CandidateColumns& p, const VectorXd& y, const AllMoments& all,
                       const std::vector<int>& train, const std::vector<int>& test,
                       const std::vector<int>& out, int maxTerms) {
    FoldResult result;
    const Moments moments(all, out);
    const auto sets = TermSearch(moments).path(maxTerms);
    for (const auto& set : sets) {
        const LinearModel model = fitModel(p.values, y, train, set);
        // Stops rather than skips: a gap would shift later models to the wrong number of terms.
        if (!model.ok) break;
        std::vector<double> predicted;
        for (int r : test) predicted.push_back(predict(model, p.values, r, set));
        result.predictions.push_back(std::move(predicted));
    }
    return result;
}

double sq(double v) { return v * v; }

}  // namespace

// Splits by whole groups, so samples of one group are never in training and test at once. Sorting
// first makes the split depend on the group numbers and the seed, not on the order of the samples.
// `folds` must be at least 1.
std::vector<int> groupFolds(const std::vector<int>& groups, int folds, unsigned seed) {
    std::vector<int> distinct = groups;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::mt19937 random(seed);
    // A shuffle of its own (std::shuffle differs between libraries): the same
    // folds on every platform.
    for (std::size_t i = distinct.size(); i > 1; --i) {
        const std::size_t j = random() % i;
        std::swap(distinct[i - 1], distinct[j]);
    }
    std::map<int, int> foldOfGroup;
    // Dealing in turn keeps the folds within one group of each other: 7 groups in 3 folds give 3,
    // 2 and 2. No fold is empty while there are at least as many groups as folds.
    for (std::size_t i = 0; i < distinct.size(); ++i)
        foldOfGroup[distinct[i]] = static_cast<int>(i % static_cast<std::size_t>(folds));
    std::vector<int> fold;
    for (int g : groups) fold.push_back(foldOfGroup[g]);
    return fold;
}

// The smallest count that still leaves `needed` samples after the largest outer and then the
// largest inner fold is taken out, with samples counted as if each were a group. For 8 needed and
// 5 folds in both, 13 samples leave 13 - 3 = 10 and then 10 - 2 = 8, while 12 leave 9 and then
// only 7.
int samplesForDoubleCv(int needed, int outerFolds, int innerFolds) {
    // An outer split of fewer than two folds is none.
    const auto left = [](int n, int folds) { return folds < 2 ? n : n - (n + folds - 1) / folds; };
    int n = needed;
    while (left(left(n, outerFolds), innerFolds) < needed) ++n;
    return n;
}

// Empty `givenRows` means every sample. All processings must hold the samples in the order of
// `property` and `groups`. On failure `ok` stays false and `error` gives the reason, though
// `scores` may already be filled.
CalibrationFit fitCalibration(const std::vector<CandidateColumns>& processings,
                              const std::vector<double>& property, const std::vector<int>& groups,
                              const FitOptions& options, const std::vector<int>& givenRows) {
    CalibrationFit fit;
    std::vector<int> rows = givenRows;
    if (rows.empty()) {
        rows.resize(property.size());
        std::iota(rows.begin(), rows.end(), 0);
    }
    const VectorXd y = Eigen::Map<const VectorXd>(property.data(), static_cast<Index>(property.size()));
    const int n = static_cast<int>(rows.size());
    std::vector<int> rowGroups;
    for (int r : rows) rowGroups.push_back(groups[static_cast<std::size_t>(r)]);
    // More folds than groups would leave some empty: 5 asked with 3 groups become 3. With a single
    // group nothing would remain to train on.
    const int folds = std::min(options.folds, distinctCount(rowGroups));
    if (folds < 2) {
        fit.error = "the cross-validation needs samples of at least two groups";
        return fit;
    }
    const int repeats = std::max(1, options.repeats);
    const int terms = options.maxTerms;
    const int processingCount = static_cast<int>(processings.size());
    const int threads = threadCount(options.threads);

    std::vector<std::vector<int>> foldOf;
    // The splits are drawn once, before the processings are tried, so that all are compared on the
    // same folds. Each repeat has a seed of its own.
    for (int r = 0; r < repeats; ++r)
        foldOf.push_back(groupFolds(rowGroups, folds, options.seed + static_cast<unsigned>(r)));

    // Squared errors and predictions per processing, terms and sample,
    // summed over the repeats; a candidate counts only if every fold of
    // every repeat fitted it.
    const auto cells = static_cast<std::size_t>(processingCount * terms);
    // The cell of processing p with k terms is p * terms + k - 1: with 6 terms at most, processing
    // 1 with 3 terms is cell 8.
    std::vector<std::vector<double>> squared(cells, std::vector<double>(rows.size(), 0.0));
    std::vector<std::vector<double>> predicted = squared;
    std::vector<int> fitted(cells, 0);
    const int tasksPerProcessing = repeats * folds;
    for (int p = 0; p < processingCount; ++p) {
        const CandidateColumns& columns = processings[static_cast<std::size_t>(p)];
        // Made once per processing and only read by the tasks. It is released before the next
        // processing, so one such square is held at a time in this loop.
        const AllMoments all = allMoments(columns.values, y, rows);
        std::vector<FoldResult> results(static_cast<std::size_t>(tasksPerProcessing));
        std::vector<std::vector<int>> tests(results.size());
        parallelFor(tasksPerProcessing, threads, [&](int task) {
            const int r = task / folds, f = task % folds;
            std::vector<int> train, test;
            for (int i = 0; i < n; ++i)
                (foldOf[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] == f ? test : train)
                    .push_back(i);
            std::vector<int> trainRows, testRows;
            for (int i : train) trainRows.push_back(rows[static_cast<std::size_t>(i)]);
            for (int i : test) testRows.push_back(rows[static_cast<std::size_t>(i)]);
            results[static_cast<std::size_t>(task)] =
                predictFold(columns, y, all, trainRows, testRows, test, terms);
            // Moved only now, as `predictFold` was still reading it as the list of left-out
            // samples.
            tests[static_cast<std::size_t>(task)] = std::move(test);
        });
        // Added up after all threads have ended and in task order, so the rounding, and with it
        // the choice, does not depend on the number of threads.
        for (std::size_t task = 0; task < results.size(); ++task) {
            const auto& predictions = results[task].predictions;
            for (std::size_t k = 0; k < predictions.size(); ++k) {
                const std::size_t cell = static_cast<std::size_t>(p * terms) + k;
                ++fitted[cell];
                for (std::size_t i = 0; i < tests[task].size(); ++i) {
                    const auto s = static_cast<std::size_t>(tests[task][i]);
                    squared[cell][s] += sq(predictions[k][i] - y(rows[s]));
                    predicted[cell][s] += predictions[k][i];
                }
            }
        }
    }

    // Each candidate's error and the standard error of its mean square over
    // the samples, turned into one of the root.
    int best = -1;
    for (int p = 0; p < processingCount; ++p)
        for (int k = 1; k <= terms; ++k) {
            const std::size_t cell = static_cast<std::size_t>(p * terms + k - 1);
            // A candidate that failed in some fold has sums over fewer predictions and would look
            // better than it is.
            if (fitted[cell] < tasksPerProcessing) continue;
            double mean = 0.0;
            for (double e : squared[cell]) mean += e / repeats;
            mean /= n;
            double spread = 0.0;
            for (double e : squared[cell]) spread += sq(e / repeats - mean);
            // Spread of the samples' mean squared errors, over the root of n. The step to the
            // root's error divides by twice the root: a mean of 4 with an error of 0.4 becomes 2
            // with an error of 0.1.
            const double sdMean = std::sqrt(spread / std::max(1, n - 1) / n);
            const double rmse = std::sqrt(mean);
            fit.scores.push_back({p, k, rmse, rmse > 0.0 ? sdMean / (2.0 * rmse) : 0.0});
        }
    if (fit.scores.empty()) {
        fit.error = "no candidate could be fitted in every fold of the cross-validation";
        return fit;
    }
    // Index of the lowest error among the allowed scores, or -1 when none is allowed. Scores are
    // in order of processing and then terms, and a tie keeps the earlier one.
    const auto lowest = [&](auto&& allowed) {
        int at = -1;
        for (std::size_t i = 0; i < fit.scores.size(); ++i)
            if (allowed(fit.scores[i]) &&
                (at < 0 || fit.scores[i].rmsecv < fit.scores[static_cast<std::size_t>(at)].rmsecv))
                at = static_cast<int>(i);
        return at;
    };
    if (options.exactTerms) {
        best = lowest([&](const CandidateScore& s) { return s.terms == terms; });
        if (best < 0) {
            fit.error = "no processing gives a formula of exactly " + std::to_string(terms) +
                        " terms that every fold of the cross-validation could fit";
            return fit;
        }
    } else {
        const CandidateScore& minimum =
            fit.scores[static_cast<std::size_t>(lowest([](const auto&) { return true; }))];
        // Prefers the shortest formula that is not clearly worse than the best. If 4 terms give
        // 0.50 with a standard error of 0.03 and 3 terms give 0.52, the limit is 0.53 and 3 terms
        // are taken. The minimum itself is within the limit, so `fewest` is always set.
        const double limit = minimum.rmsecv + minimum.standardError;
        int fewest = terms + 1;
        for (const CandidateScore& s : fit.scores)
            if (s.rmsecv <= limit) fewest = std::min(fewest, s.terms);
        best = lowest([&](const CandidateScore& s) { return s.terms == fewest; });
    }
    const CandidateScore chosen = fit.scores[static_cast<std::size_t>(best)];
    fit.processing = chosen.processing;
    fit.rmsecv = chosen.rmsecv;
    fit.standardError = chosen.standardError;
    fit.folds = folds;

    // The chosen candidate fitted on every sample.
    const CandidateColumns& columns = processings[static_cast<std::size_t>(chosen.processing)];
    const AllMoments all = allMoments(columns.values, y, rows);
    const Moments moments(all, {});
    const TermSearch search(moments);
    // The search runs again on all samples, so the channels may differ from those picked in the
    // folds; cross-validation settles only the processing and the number of terms.
    const auto sets = search.path(chosen.terms);
    if (static_cast<int>(sets.size()) < chosen.terms) {
        fit.error = "the samples do not give " + std::to_string(chosen.terms) + " terms";
        return fit;
    }
    const std::vector<Index>& set = sets.back();
    const LinearModel model = fitModel(columns.values, y, rows, set);
    if (!model.ok) {
        fit.error = "the chosen channels are nearly collinear: the coefficients cannot be told apart";
        return fit;
    }
    fit.ok = true;
    fit.intercept = model.intercept;
    for (std::size_t t = 0; t < set.size(); ++t) {
        // The search counts columns from the processing's first channel: with `from` 100, column 5
        // is channel 105.
        fit.channels.push_back(columns.from + static_cast<int>(set[t]));
        fit.coefficients.push_back(model.coefficients(static_cast<Index>(t)));
    }
    const std::size_t cell = static_cast<std::size_t>(chosen.processing * terms + chosen.terms - 1);
    // Every sample is left out once in each repeat, so the sum is divided by the repeats. The
    // values follow the order of `rows`.
    for (double v : predicted[cell]) fit.crossValidated.push_back(v / repeats);
    fit.collinearRefused = search.collinearWith(set);
    return fit;
}

// Each outer fold is kept from the whole choice of processing, terms and channels, so its error
// includes the cost of choosing, which the inner cross-validation's own error does not. Samples
// are used in full here; there is no list of rows to restrict them.
ExpectedError doubleCrossValidate(const std::vector<CandidateColumns>& processings,
                                  const std::vector<double>& property, const std::vector<int>& groups,
                                  const FitOptions& inner, int repeats, int folds) {
    ExpectedError e;
    const int n = static_cast<int>(property.size());
    e.repeats = repeats;
    e.folds = std::min(folds, distinctCount(groups));
    // Indexed by the number of terms itself, hence one entry more than the largest number.
    e.termsChosen.assign(static_cast<std::size_t>(inner.maxTerms) + 1, 0);
    e.processingChosen.assign(processings.size(), 0);
    if (e.folds < 2 || repeats < 1) return e;
    // Seeds of their own, apart from the inner splits'.
    std::vector<std::vector<int>> foldOf;
    for (int r = 0; r < repeats; ++r)
        foldOf.push_back(groupFolds(groups, e.folds, 1000003u + 7919u * static_cast<unsigned>(r)));
    struct Outcome {
        CalibrationFit fit;
        std::vector<int> test;
        std::vector<double> predicted;
    };
    const int tasks = repeats * e.folds;
    std::vector<Outcome> outcomes(static_cast<std::size_t>(tasks));
    // The outer tasks already fill the threads; letting each inner fit start its own would
    // multiply them.
    FitOptions serial = inner;
    serial.threads = 1;
    parallelFor(tasks, threadCount(inner.threads), [&](int task) {
        const int r = task / e.folds, f = task % e.folds;
        std::vector<int> train;
        Outcome& o = outcomes[static_cast<std::size_t>(task)];
        for (int i = 0; i < n; ++i)
            (foldOf[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] == f ? o.test : train)
                .push_back(i);
        // An empty `train` would be read as all samples. It cannot be empty, since there are at
        // least two folds and each holds a group.
        o.fit = fitCalibration(processings, property, groups, serial, train);
        if (!o.fit.ok) return;
        const CandidateColumns& p = processings[static_cast<std::size_t>(o.fit.processing)];
        for (int s : o.test) {
            double sum = o.fit.intercept;
            // Channel numbers are turned back into columns of the processing's matrix.
            for (std::size_t t = 0; t < o.fit.channels.size(); ++t)
                sum += o.fit.coefficients[t] * p.values(s, o.fit.channels[t] - p.from);
            o.predicted.push_back(sum);
        }
    });

    std::vector<double> squared(static_cast<std::size_t>(repeats), 0.0);
    std::vector<int> counted(static_cast<std::size_t>(repeats), 0);
    std::vector<double> sum(static_cast<std::size_t>(n), 0.0);
    std::vector<int> times(static_cast<std::size_t>(n), 0);
    for (int task = 0; task < tasks; ++task) {
        const Outcome& o = outcomes[static_cast<std::size_t>(task)];
        const auto r = static_cast<std::size_t>(task / e.folds);
        // A fold without a formula is counted but predicts nothing, so its samples are missing
        // from that repeat's error rather than counted as zero.
        if (!o.fit.ok) {
            ++e.failedFits;
            continue;
        }
        ++e.termsChosen[o.fit.channels.size()];
        ++e.processingChosen[static_cast<std::size_t>(o.fit.processing)];
        for (std::size_t i = 0; i < o.test.size(); ++i) {
            const auto s = static_cast<std::size_t>(o.test[i]);
            squared[r] += sq(o.predicted[i] - property[s]);
            ++counted[r];
            sum[s] += o.predicted[i];
            ++times[s];
        }
    }
    double all = 0.0;
    int allCount = 0;
    for (int r = 0; r < repeats; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (counted[i] == 0) continue;
        e.rmsepPerRepeat.push_back(std::sqrt(squared[i] / counted[i]));
        all += squared[i];
        allCount += counted[i];
    }
    if (allCount == 0) return e;
    // Pooled over the predictions, not the mean of the repeats' values: repeats with squared sums
    // 40 and 90 over 10 samples each give 2 and 3 apart, and the root of 130 / 20, about 2.55,
    // together.
    e.rmsep = std::sqrt(all / allCount);
    const auto [low, high] = std::minmax_element(e.rmsepPerRepeat.begin(), e.rmsepPerRepeat.end());
    e.lowest = *low;
    e.highest = *high;
    double mean = 0.0;
    for (double v : e.rmsepPerRepeat) mean += v;
    mean /= static_cast<double>(e.rmsepPerRepeat.size());
    double spread = 0.0;
    for (double v : e.rmsepPerRepeat) spread += sq(v - mean);
    e.spread = e.rmsepPerRepeat.size() > 1
                   ? std::sqrt(spread / static_cast<double>(e.rmsepPerRepeat.size() - 1))
                   : 0.0;
    // A sample that no successful fit left out has no prediction; it gets a NaN so that positions
    // still match the samples.
    for (int s = 0; s < n; ++s) {
        const auto i = static_cast<std::size_t>(s);
        e.prediction.push_back(times[i] > 0 ? sum[i] / times[i] : std::numeric_limits<double>::quiet_NaN());
    }
    return e;
}

// `terms[s][t]` is the value of term t for sample s, in the order of `coefficients`. The terms
// must vary and be independent of each other, as the matrices below are inverted without a rank
// check.
FitDiagnostics diagnoseFit(const std::vector<std::vector<double>>& terms, const std::vector<double>& property,
                           double intercept, const std::vector<double>& coefficients) {
    FitDiagnostics d;
    const auto n = static_cast<Index>(property.size());
    const auto k = static_cast<Index>(coefficients.size());
    MatrixXd design(n, k + 1);
    VectorXd residual(n);
    for (Index s = 0; s < n; ++s) {
        const auto& row = terms[static_cast<std::size_t>(s)];
        design(s, 0) = 1.0;
        double estimate = intercept;
        for (Index t = 0; t < k; ++t) {
            design(s, t + 1) = row[static_cast<std::size_t>(t)];
            estimate += coefficients[static_cast<std::size_t>(t)] * row[static_cast<std::size_t>(t)];
        }
        residual(s) = property[static_cast<std::size_t>(s)] - estimate;
    }
    const MatrixXd inverse = (design.transpose() * design).inverse();
    // One degree of freedom goes to each coefficient and one to the intercept: 20 samples and 3
    // terms leave 16. With none left the residual deviation is set to 0, and the standard errors
    // and studentised residuals follow it.
    const double freedom = static_cast<double>(n - k - 1);
    d.residualSd = freedom > 0 ? std::sqrt(residual.squaredNorm() / freedom) : 0.0;
    for (Index t = 0; t <= k; ++t) d.standardErrors.push_back(d.residualSd * std::sqrt(inverse(t, t)));
    if (k > 0) {
        MatrixXd centred = design.rightCols(k);
        const VectorXd means = centred.colwise().mean().transpose();
        centred.rowwise() -= means.transpose();
        const MatrixXd centredInverse = (centred.transpose() * centred).inverse();
        // Only the upper triangle is stored, row by row, as the matrix is symmetric: 3 terms give
        // 6 values in the order 11, 12, 13, 22, 23, 33.
        for (Index t = 0; t < k; ++t) {
            d.termMeans.push_back(means(t));
            for (Index u = t; u < k; ++u) d.inverseSums.push_back(centredInverse(t, u));
        }
        // The inflation of term t: 1 / (1 - R2) of t on the other terms, the
        // diagonal of the inverse of the terms' correlation matrix.
        const VectorXd scale = centred.colwise().norm().transpose();
        // Overwrites the centred terms with columns of unit length, so it must come after the
        // inverse sums are taken from them. Two terms with a correlation of 0.9 then show an
        // inflation of 1 / (1 - 0.81), about 5.3.
        for (Index t = 0; t < k; ++t) centred.col(t) /= scale(t);
        const MatrixXd correlation = centred.transpose() * centred;
        const MatrixXd correlationInverse = correlation.inverse();
        for (Index t = 0; t < k; ++t) d.inflation.push_back(correlationInverse(t, t));
    }
    for (Index s = 0; s < n; ++s) {
        // The sample's pull on its own estimate; over all samples these add up to k + 1.
        const double h = design.row(s) * inverse * design.row(s).transpose();
        d.leverage.push_back(h);
        // A leverage near 1 can pass it by rounding, which would put a negative number under the
        // root. When the scale is zero the residual is reported as 0 instead of being divided.
        const double scale = d.residualSd * std::sqrt(std::max(0.0, 1.0 - h));
        d.studentised.push_back(scale > 0 ? residual(s) / scale : 0.0);
    }
    return d;
}

}  // namespace Lumedra
