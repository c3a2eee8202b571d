/*
 * Pins portableLog10 to exact results for chosen count ratios, powers of ten and the ends of the
 * double range, then compares it with std::log10 over a grid of ratios. The first two tests demand
 * equality, while the grid allows a small difference because C libraries may differ in the last
 * bit.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "base/PortableLog10.h"

using namespace Lumedra;

// The nearest doubles to the true logarithms (worked out to 60 digits), the
// same bits in every build. The first four are count ratios on which the C
// libraries disagree in the last bit.
TEST(PortableLog10, CountRatiosGiveTheNearestDoubleInEveryBuild) {
    struct Case {
        double counts, reference, log;
    };
    // Hexadecimal literals spell out the bits of each double, so no decimal rounding enters the
    // expected values.
    const Case cases[] = {
        {55663, 59382, -0x1.cc327f53a7361p-6}, {34663, 10393, 0x1.0bd7119e1c38fp-1},
        {57075, 46426, 0x1.6f592cc00c87dp-4},  {3233, 4279, -0x1.f2a20edde621bp-4},
        {8900, 9900, -0x1.7ad7303b538e3p-5},   {1900, 900, 0x1.4c4ca2b4f5848p-2},
        {1, 65535, -0x1.3441193e6ea50p+2},     {65535, 1, 0x1.3441193e6ea50p+2},
        {3, 1, 0x1.e8927964fd5fdp-2},          {1, 2, -0x1.34413509f79ffp-2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portableLog10(c.counts / c.reference), c.log) << c.counts << "/" << c.reference;
}

TEST(PortableLog10, PowersOfTenAreExactAndTheEndsOfTheRangeHold) {
    for (int e = -300; e <= 300; e += 50) EXPECT_EQ(portableLog10(std::pow(10.0, e)), e) << e;
    EXPECT_EQ(portableLog10(1.0), 0.0);
    EXPECT_EQ(portableLog10(10.0), 1.0);
    EXPECT_EQ(portableLog10(1e-5), -5.0);
    EXPECT_EQ(portableLog10(4.9406564584124654e-324), -0x1.434e6420f4374p+8);  // smallest subnormal
    EXPECT_EQ(portableLog10(DBL_MAX), 0x1.34413509f79ffp+8);
    EXPECT_EQ(portableLog10(0.0), -INFINITY);
    EXPECT_EQ(portableLog10(INFINITY), INFINITY);
    // NaN is unequal even to itself, so it has to be asked for with isnan.
    EXPECT_TRUE(std::isnan(portableLog10(-1.0)));
    EXPECT_TRUE(std::isnan(portableLog10(NAN)));
}

TEST(PortableLog10, StaysWithinTwoUnitsOfTheCLibraryOverAllCountRatios) {
    // The steps of 97 and 1013 sample 676 by 65 pairs.
    for (int counts = 1; counts <= 65535; counts += 97) {
        for (int reference = 1; reference <= 65535; reference += 1013) {
            const double t = static_cast<double>(counts) / reference;
            const double expected = std::log10(t);
            // The bound is twice the gap to the next double towards zero. For a ratio of 1 the
            // logarithm and that gap are both zero, which leaves DBL_MIN as the bound.
            EXPECT_LE(std::abs(portableLog10(t) - expected),
                      2 * std::abs(std::nextafter(expected, 0.0) - expected) + DBL_MIN)
                << counts << "/" << reference;
        }
    }
}
