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

namespace Lumedra {

inline double portableLog10(double x) {
    using Limits = std::numeric_limits<double>;
    if (!(x > 0)) return x == 0 ? -Limits::infinity() : Limits::quiet_NaN();
    if (x == Limits::infinity()) return x;

    // x = 2^k * m with m in [sqrt(2)/2, sqrt(2)); subnormals scaled up first.
    int k = 0;
    std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    if ((bits >> 52) == 0) {
        bits = std::bit_cast<std::uint64_t>(x * 0x1p54);
        k = -54;
    }
    constexpr std::uint32_t kSqrtHalfHigh = 0x3fe6a09e;  // high word of sqrt(2)/2
    std::uint32_t high = static_cast<std::uint32_t>(bits >> 32) + (0x3ff00000 - kSqrtHalfHigh);
    k += static_cast<int>(high >> 20) - 0x3ff;
    high = (high & 0x000fffff) + kSqrtHalfHigh;
    const double m = std::bit_cast<double>((std::uint64_t{high} << 32) | (bits & 0xffffffffu));

    // log(1 + f) = f - f^2/2 + s (f^2/2 + R(s^2)), s = f / (2 + f), with the
    // minimax polynomial R of log((1 + s) / (1 - s)) - 2s.
    constexpr double kLg1 = 6.666666666666735130e-01, kLg2 = 3.999999999940941908e-01,
                     kLg3 = 2.857142874366239149e-01, kLg4 = 2.222219843214978396e-01,
                     kLg5 = 1.818357216161805012e-01, kLg6 = 1.531383769920937332e-01,
                     kLg7 = 1.479819860511658591e-01;
    const double f = m - 1.0;  // exact
    const double halfSquare = 0.5 * f * f;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double r = z * (kLg1 + w * (kLg3 + w * (kLg5 + w * kLg7))) + w * (kLg2 + w * (kLg4 + w * kLg6));

    // Scaled by 1/ln 10 and added to k log10(2) in two parts each, so the
    // large products are exact and the rounding happens once at the end.
    constexpr double kInvLn10Hi = 4.34294481878168880939e-01, kInvLn10Lo = 2.50829467116452752298e-11;
    constexpr double kLog10Of2Hi = 3.01029995663611771306e-01, kLog10Of2Lo = 3.69423907715893078616e-13;
    const double hi =
        std::bit_cast<double>(std::bit_cast<std::uint64_t>(f - halfSquare) & 0xffffffff00000000u);
    const double lo = f - hi - halfSquare + s * (halfSquare + r);
    const double y = k;
    const double scaledHi = hi * kInvLn10Hi;
    const double powerHi = y * kLog10Of2Hi;
    const double sum = powerHi + scaledHi;
    const double rest =
        y * kLog10Of2Lo + (lo + hi) * kInvLn10Lo + lo * kInvLn10Hi + ((powerHi - sum) + scaledHi);
    return rest + sum;
}

}  // namespace Lumedra
