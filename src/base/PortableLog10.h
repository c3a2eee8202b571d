#pragma once
// Decimal logarithm made of IEEE basic operations only, so that it gives the
// same bits on every platform and C library: absorbance written by the
// Windows station and by the Linux tools must match to the last digit, and
// the C libraries' own log10 disagree in the last bit for about one value in
// five. Error below 0.62 units in the last place (most results are the
// nearest double); x <= 0 gives -inf for 0 and NaN below.

#include <bit>
#include <cstdint>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define LUMEDRA_DOUBLE_PAIRS 1
#endif

namespace Lumedra {

// The logarithm of L normal, positive, finite values at once, each with the
// same operations in the same order as alone: the lanes only let the
// processor overlap independent work (divisions above all). `k0` is an
// exponent already taken out of every x (subnormals scaled up).
template <int L>
inline void portableLog10Lanes(const double* x, double* out, int k0 = 0) {
    constexpr std::uint32_t kSqrtHalfHigh = 0x3fe6a09e;  // high word of sqrt(2)/2
    constexpr double kLg1 = 6.666666666666735130e-01, kLg2 = 3.999999999940941908e-01,
                     kLg3 = 2.857142874366239149e-01, kLg4 = 2.222219843214978396e-01,
                     kLg5 = 1.818357216161805012e-01, kLg6 = 1.531383769920937332e-01,
                     kLg7 = 1.479819860511658591e-01;
    constexpr double kInvLn10Hi = 4.34294481878168880939e-01, kInvLn10Lo = 2.50829467116452752298e-11;
    constexpr double kLog10Of2Hi = 3.01029995663611771306e-01, kLog10Of2Lo = 3.69423907715893078616e-13;
    double y[L], f[L];
    // x = 2^k * m with m in [sqrt(2)/2, sqrt(2)).
    for (int l = 0; l < L; ++l) {
        std::uint64_t bits = std::bit_cast<std::uint64_t>(x[l]);
        std::uint32_t high = static_cast<std::uint32_t>(bits >> 32) + (0x3ff00000 - kSqrtHalfHigh);
        y[l] = k0 + static_cast<int>(high >> 20) - 0x3ff;
        high = (high & 0x000fffff) + kSqrtHalfHigh;
        f[l] = std::bit_cast<double>((std::uint64_t{high} << 32) | (bits & 0xffffffffu)) - 1.0;  // exact
    }
    // log(1 + f) = f - f^2/2 + s (f^2/2 + R(s^2)), s = f / (2 + f), with the
    // minimax polynomial R of log((1 + s) / (1 - s)) - 2s.
    for (int l = 0; l < L; ++l) {
        const double halfSquare = 0.5 * f[l] * f[l];
        const double s = f[l] / (2.0 + f[l]);
        const double z = s * s;
        const double w = z * z;
        const double r = z * (kLg1 + w * (kLg3 + w * (kLg5 + w * kLg7))) + w * (kLg2 + w * (kLg4 + w * kLg6));
        // Scaled by 1/ln 10 and added to k log10(2) in two parts each, so the
        // large products are exact and the rounding happens once at the end.
        const double hi =
            std::bit_cast<double>(std::bit_cast<std::uint64_t>(f[l] - halfSquare) & 0xffffffff00000000u);
        const double lo = f[l] - hi - halfSquare + s * (halfSquare + r);
        const double scaledHi = hi * kInvLn10Hi;
        const double powerHi = y[l] * kLog10Of2Hi;
        const double sum = powerHi + scaledHi;
        const double rest =
            y[l] * kLog10Of2Lo + (lo + hi) * kInvLn10Lo + lo * kInvLn10Hi + ((powerHi - sum) + scaledHi);
        out[l] = rest + sum;
    }
}

#ifdef LUMEDRA_DOUBLE_PAIRS
// Two lanes of portableLog10Lanes in one register pair: the same operations
// in the same order on normal, positive, finite values.
inline __m128d portableLog10Pair(__m128d x) {
    const __m128i bits = _mm_castpd_si128(x);
    const __m128i lowWords = _mm_set_epi32(0, -1, 0, -1);
    __m128i high = _mm_add_epi32(_mm_srli_epi64(bits, 32),
                                 _mm_set_epi32(0, 0x3ff00000 - 0x3fe6a09e, 0, 0x3ff00000 - 0x3fe6a09e));
    const __m128i k = _mm_sub_epi32(_mm_srli_epi32(high, 20), _mm_set1_epi32(0x3ff));
    const __m128d y = _mm_cvtepi32_pd(_mm_shuffle_epi32(k, _MM_SHUFFLE(3, 1, 2, 0)));
    high = _mm_add_epi32(_mm_and_si128(high, _mm_set_epi32(0, 0x000fffff, 0, 0x000fffff)),
                         _mm_set_epi32(0, 0x3fe6a09e, 0, 0x3fe6a09e));
    const __m128d m = _mm_castsi128_pd(_mm_or_si128(_mm_slli_epi64(high, 32), _mm_and_si128(bits, lowWords)));
    const __m128d f = _mm_sub_pd(m, _mm_set1_pd(1.0));
    auto c = [](double v) { return _mm_set1_pd(v); };
    auto add = [](__m128d a, __m128d b) { return _mm_add_pd(a, b); };
    auto mul = [](__m128d a, __m128d b) { return _mm_mul_pd(a, b); };
    auto sub = [](__m128d a, __m128d b) { return _mm_sub_pd(a, b); };
    const __m128d halfSquare = mul(mul(c(0.5), f), f);
    const __m128d s = _mm_div_pd(f, add(c(2.0), f));
    const __m128d z = mul(s, s);
    const __m128d w = mul(z, z);
    const __m128d r = add(
        mul(z,
            add(c(6.666666666666735130e-01),
                mul(w, add(c(2.857142874366239149e-01),
                           mul(w, add(c(1.818357216161805012e-01), mul(w, c(1.479819860511658591e-01)))))))),
        mul(w, add(c(3.999999999940941908e-01),
                   mul(w, add(c(2.222219843214978396e-01), mul(w, c(1.531383769920937332e-01)))))));
    const __m128d hi = _mm_andnot_pd(_mm_castsi128_pd(lowWords), sub(f, halfSquare));
    const __m128d lo = add(sub(sub(f, hi), halfSquare), mul(s, add(halfSquare, r)));
    const __m128d scaledHi = mul(hi, c(4.34294481878168880939e-01));
    const __m128d powerHi = mul(y, c(3.01029995663611771306e-01));
    const __m128d sum = add(powerHi, scaledHi);
    const __m128d rest =
        add(add(add(mul(y, c(3.69423907715893078616e-13)), mul(add(lo, hi), c(2.50829467116452752298e-11))),
                mul(lo, c(4.34294481878168880939e-01))),
            add(sub(powerHi, sum), scaledHi));
    return add(rest, sum);
}
#endif

inline double portableLog10(double x) {
    using Limits = std::numeric_limits<double>;
    if (!(x > 0)) return x == 0 ? -Limits::infinity() : Limits::quiet_NaN();
    if (x == Limits::infinity()) return x;
    int k0 = 0;
    if ((std::bit_cast<std::uint64_t>(x) >> 52) == 0) {
        x *= 0x1p54;
        k0 = -54;
    }
    double result;
    portableLog10Lanes<1>(&x, &result, k0);
    return result;
}

}  // namespace Lumedra
