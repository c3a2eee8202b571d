/*
 * Holds the fast logarithm and the fast spectrum evaluation to plain reference versions, comparing
 * bit patterns instead of allowing a tolerance. The reference logarithm feeds the reference
 * evaluation, which takes its window and segment lengths from the status of the evaluation under
 * test, so the conversion of widths to channels is not checked here. Both evaluations start from
 * arrays with the same fill value, which makes a write beyond the channel count show up as a
 * difference.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "base/PortableLog10.h"
#include "processing/SpectrumEvaluation.h"

using namespace Lumedra;

namespace {

// The decimal logarithm as the stations in service compute it, operation by
// operation; the fast paths must reproduce every bit of it.
double referenceLog10(double x) {
    using Limits = std::numeric_limits<double>;
    // Written as !(x > 0) so that NaN takes this branch too. Either zero gives minus infinity;
    // negative numbers and NaN give NaN.
    if (!(x > 0)) return x == 0 ? -Limits::infinity() : Limits::quiet_NaN();
    if (x == Limits::infinity()) return x;
    int k = 0;
    std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    // A zero exponent field means a subnormal number here. It is scaled by 2^54 into the normal
    // range, and k starts at -54 to make up for it.
    if ((bits >> 52) == 0) {
        bits = std::bit_cast<std::uint64_t>(x * 0x1p54);
        k = -54;
    }
    // Splits x into m * 2^k with m between about 0.707 and 1.414, which keeps f small. For x = 10
    // this gives k = 3 and m = 1.25; for x = 1.5 it gives k = 1 and m = 0.75.
    std::uint32_t high = static_cast<std::uint32_t>(bits >> 32) + (0x3ff00000 - 0x3fe6a09e);
    k += static_cast<int>(high >> 20) - 0x3ff;
    high = (high & 0x000fffff) + 0x3fe6a09e;
    const double m = std::bit_cast<double>((std::uint64_t{high} << 32) | (bits & 0xffffffffu));
    const double f = m - 1.0;
    const double halfSquare = 0.5 * f * f;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    // The grouping is part of the result: adding the same series in another order can round
    // differently in the last bit.
    const double r =
        z * (6.666666666666735130e-01 +
             w * (2.857142874366239149e-01 + w * (1.818357216161805012e-01 + w * 1.479819860511658591e-01))) +
        w * (3.999999999940941908e-01 + w * (2.222219843214978396e-01 + w * 1.531383769920937332e-01));
    // hi drops its low 32 bits; lo picks up what was cut, together with the rest of the series.
    const double hi =
        std::bit_cast<double>(std::bit_cast<std::uint64_t>(f - halfSquare) & 0xffffffff00000000u);
    const double lo = f - hi - halfSquare + s * (halfSquare + r);
    const double y = k;
    const double scaledHi = hi * 4.34294481878168880939e-01;
    const double powerHi = y * 3.01029995663611771306e-01;
    const double sum = powerHi + scaledHi;
    // Collects the small parts before the large one is added. The term (powerHi - sum) + scaledHi
    // recovers what rounding took from sum.
    const double rest = y * 3.69423907715893078616e-13 + (lo + hi) * 2.50829467116452752298e-11 +
                        lo * 4.34294481878168880939e-01 + ((powerHi - sum) + scaledHi);
    return rest + sum;
}

struct Outputs {
    std::vector<double> abs, sm, d1, d2;
    // sm, d1 and d2 are copied from abs, so abs has to stay the first member declared.
    explicit Outputs(double fill) : abs(kSpectrumSlots, fill), sm(abs), d1(abs), d2(abs) {}
};

// The evaluation written plainly: every array zeroed, each window summed
// afresh from its lowest channel.
void referenceEvaluation(const std::vector<int>& x, const std::vector<int>& wh, const std::vector<int>& dk,
                         int n, int h, int s, Outputs& o) {
    for (auto* a : {&o.abs, &o.sm, &o.d1, &o.d2}) std::fill_n(a->begin(), n, 0.0);
    for (int i = 0; i < n; ++i) {
        double w = wh[i], d = dk[i], v = x[i];
        if (w - d == 0) continue;
        double t = (v - d) / (w - d);
        if (t <= 0) continue;
        o.abs[i] = -referenceLog10(t);
    }
    o.abs[n - 1] = o.abs[n - 2];
    // The window is the h channels below j, without j itself. For n = 512 and h = 4 the means run
    // from channel 4 to 507.
    if (h < n - h)
        for (int j = h; j <= n - h - 1; ++j) {
            double sum = 0.0;
            for (int k = j - h; k < j; ++k) sum += o.abs[k];
            o.sm[j] = sum / h;
        }
    o.sm[n - 1] = o.sm[n - 2];
    if (h + s < n - h)
        for (int j = h; j <= n - h - s - 1; ++j) o.d1[j] = o.sm[j + s] - o.sm[j];
    o.d1[n - 1] = o.d1[n - 2];
    // d1 was written up to n - h - s - 1, but j + s reaches n - h - 1. Past the written part the
    // zero set at the start is read, and the result is -d1[j].
    if (h + 2 * s < n - h)
        for (int j = h + s; j <= n - h - s - 1; ++j) o.d2[j] = o.d1[j + s] - o.d1[j];
    o.d2[n - 1] = o.d2[n - 2];
}

void expectSameBits(const std::vector<double>& got, const std::vector<double>& want, const char* name,
                    int n) {
    // Goes on past n, where the fill value must have survived in both arrays. Comparing bits also
    // tells 0.0 from -0.0.
    for (int i = 0; i < kSpectrumSlots; ++i)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(want[i]))
            << name << "[" << i << "] of " << n << " channels: " << got[i] << " vs " << want[i];
}

TEST(EvaluationBits, LogarithmMatchesTheRecordedArithmeticOnEveryBit) {
    std::mt19937_64 rng(20240611);
    std::vector<double> xs = {0.0,
                              -0.0,
                              -1.0,
                              1.0,
                              10.0,
                              0x1p-1074,
                              0x1p-1022,
                              0x1.fffffffffffffp-1023,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    // Clearing the sign bit leaves random patterns over the whole exponent range, with subnormals
    // and NaN among the possible ones.
    for (int i = 0; i < 200000; ++i) xs.push_back(std::bit_cast<double>(rng() & 0x7fffffffffffffffu));
    std::uniform_int_distribution<int> counts(-70000, 70000);
    for (int i = 0; i < 200000; ++i) xs.push_back(double(counts(rng)) / double(counts(rng)));
    for (double x : xs) {
        double got = portableLog10(x), want = referenceLog10(x);
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got)) << x;
        else
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << x;
    }
}

TEST(EvaluationBits, RandomSpectraMatchThePlainEvaluationOnEveryBit) {
    std::mt19937 rng(7);
    const int channelCounts[] = {2, 3, 9, 17, 64, 511, 512, 1000, 2047, 2048};
    const double widths[] = {0.0, 0.2, 0.5, 1.0, 4.0, 7.3, 30.0, 200.0};
    for (int n : channelCounts) {
        for (int round = 0; round < 6; ++round) {
            std::vector<int> x(kSpectrumSlots), wh(kSpectrumSlots), dk(kSpectrumSlots);
            std::uniform_int_distribution<int> level(0, 65535);
            for (int i = 0; i < kSpectrumSlots; ++i) {
                dk[i] = level(rng) % 2000;
                wh[i] = round == 0 && i % 5 == 0 ? dk[i] : level(rng);  // some white equal to dark
                x[i] = level(rng);                                      // some below dark: t <= 0
            }
            double smoothing = widths[rng() % std::size(widths)], segment = widths[rng() % std::size(widths)];
            const double unit = 0.1171875;
            Outputs got(1234.5), want(1234.5);
            EvaluationStatus st =
                evaluateSpectrum(x, wh, dk, n, unit, smoothing, segment, {got.abs, got.sm, got.d1, got.d2});
            // A smoothing width of 0.0 gives a window of no channels and is refused, so there is
            // nothing to compare.
            if (!st.ok) continue;
            referenceEvaluation(x, wh, dk, n, st.smoothingLength, st.segmentLength, want);
            expectSameBits(got.abs, want.abs, "absorbance", n);
            expectSameBits(got.sm, want.sm, "smoothed", n);
            expectSameBits(got.d1, want.d1, "first difference", n);
            expectSameBits(got.d2, want.d2, "second difference", n);
        }
    }
}

}  // namespace
