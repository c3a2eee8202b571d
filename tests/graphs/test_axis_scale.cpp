/*
 * Checks axisTicks, which lists the labelled positions of an axis, and automaticInterval, which
 * picks the step between them. Ticks are multiples of the interval, not steps counted from the
 * minimum, and an interval that cannot be used gives way to the automatic one. Tables cover
 * ordinary ranges; the remaining tests cover that fallback, the limit on the count and ranges
 * without ticks.
 */
#include <gtest/gtest.h>

#include "graphs/AxisScale.h"

using namespace Lumedra;

TEST(AxisTicks, MultiplesOfTheIntervalWithinTheRange) {
    struct Case {
        double minimum, maximum, interval;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {600, 840, 50, {600, 650, 700, 750, 800}},
        {0, 60000, 10000, {0, 10000, 20000, 30000, 40000, 50000, 60000}},
        {605, 700, 50, {650, 700}},
        {-0.015, 0.015, 0.01, {-0.01, 0, 0.01}},
        {0.1, 0.7, 0.2, {0.2, 0.4, 0.6}},   // 0.6 is 3 * 0.2 only up to rounding
        {0, 0.3, 0.1, {0, 0.1, 0.2, 0.3}},  // so is 0.3
    };
    for (const Case& c : cases) {
        const auto ticks = axisTicks(c.minimum, c.maximum, c.interval);
        // Equal sizes are required first, since the loop below indexes both lists.
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.minimum << ".." << c.maximum;
        for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12);
    }
}

TEST(AxisTicks, UnusableIntervalsGiveWayToTheAutomaticOne) {
    // Not positive, or so fine that the axis would carry a million labels.
    for (double interval : {0.0, -5.0, 0.0001}) {
        const auto ticks = axisTicks(0, 100, interval);
        EXPECT_EQ(ticks, axisTicks(0, 100, automaticInterval(0, 100))) << interval;
        EXPECT_LE(ticks.size(), 7u);
    }
}

// Doubles near 1e17 lie 16 apart, so the upper end is exact but the range holds only 63 distinct
// values.
TEST(AxisTicks, FarFromZeroTheCountStaysBounded) {
    // Around 1e17 adding 1 is lost in rounding.
    EXPECT_LE(axisTicks(1e17, 1e17 + 992, 1).size(), std::size_t(kMaxAxisTicks) + 1);
}

TEST(AxisTicks, NoTicksOnAnEmptyOrReversedRange) {
    EXPECT_TRUE(axisTicks(5, 5, 1).empty());
    EXPECT_TRUE(axisTicks(5, 1, 1).empty());
}

TEST(AutomaticInterval, NiceStepsOfAtMostSixIntervals) {
    struct Case {
        double minimum, maximum, interval;
    };
    // A range of 7 over six intervals gives 1.17, which goes up to 2; a range of 6 fits a step of
    // 1 exactly.
    const Case cases[] = {
        {0, 60000, 10000}, {-0.05, 0.05, 0.02}, {0, 100, 20}, {-1, 1, 0.5}, {0, 1, 0.2}, {0, 7, 2}, {0, 6, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(automaticInterval(c.minimum, c.maximum), c.interval)
            << c.minimum << ".." << c.maximum;
}
