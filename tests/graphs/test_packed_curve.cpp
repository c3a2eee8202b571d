/*
 * Checks PackedCurve, which keeps a curve's values as codes scaled to the curve's own range, and
 * the steps that bring such a curve to screen columns. CurveAxis holds the x values and turns them
 * into columns for a given left edge and scale. reduceToColumns then walks columns and codes side
 * by side and leaves at most four vertices per column. The code kNoValue marks a point without a
 * value and can pass through the reduction as a break in the line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "graphs/PackedCurve.h"

using namespace Lumedra;

namespace {
CurveAxisPtr axisOf(std::size_t n) {
    std::vector<double> x(n);
    std::iota(x.begin(), x.end(), 600.0);
    return std::make_shared<const CurveAxis>(600.0, std::move(x));
}
}  // namespace

TEST(PackedCurve, KeepsValuesWithinHalfAStepOfTheirRange) {
    std::vector<double> values(2049);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = 30000 + 29000 * std::sin(i * 0.01);
    // The sine stays between 1000 and 59000; this 0 widens the range to the 0 to 59000 that
    // halfStep is worked out from.
    values.back() = 0;
    PackedCurve curve(axisOf(values.size()), values);
    const double halfStep = (59000.0 - 0.0) / PackedCurve::kTopCode / 2;
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(curve.value(i).has_value());
        EXPECT_NEAR(*curve.value(i), values[i], halfStep * 1.0001) << i;
    }
    EXPECT_DOUBLE_EQ(*curve.value(values.size() - 1), 0.0);
}

TEST(PackedCurve, AtMostFourBytesPerPointOfASpectrum) {
    const std::vector<double> values(2049, 1.0);
    PackedCurve curve(axisOf(values.size()), values);
    // 2,048 channels plus the gap point and the end point.
    EXPECT_LE(double(curve.bytes()) / 2050, 4.0);
}

TEST(PackedCurve, PointsThatAreNotNumbersHaveNoValue) {
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    // The range has to come from 1.5 and 2.5 alone, as an infinite end would leave no finite step.
    const std::vector<double> values{1.5, nan, -inf, 2.5, 2.5};
    PackedCurve curve(axisOf(values.size()), values);
    EXPECT_DOUBLE_EQ(*curve.value(0), 1.5);
    EXPECT_FALSE(curve.value(1).has_value());
    EXPECT_FALSE(curve.value(2).has_value());
    EXPECT_DOUBLE_EQ(*curve.value(3), 2.5);

    // Equal values make a range of zero width, so a code cannot be found by dividing by the range.
    const std::vector<double> flat{7, 7, 7};
    PackedCurve constant(axisOf(3), flat);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(*constant.value(i), 7.0);

    const std::vector<double> none{nan, nan};
    PackedCurve empty(axisOf(2), none);
    EXPECT_FALSE(empty.value(0).has_value());
}

TEST(CurveAxis, ColumnsFollowTheScaleAndStayBounded) {
    // At 2 columns per unit, 600.4 lies at 0.8 and falls in column 0. The huge values fit no
    // integer type, so they are held at a limit that still lies far off either side.
    CurveAxis axis(std::nullopt, {600, 600.4, 601, 1e300, -1e300});
    const auto& c = axis.columns(600, 2.0);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], 2);
    EXPECT_GT(c[3], 1 << 20);
    EXPECT_LT(c[4], -(1 << 20));
    EXPECT_EQ(axis.columns(599, 1.0)[2], 2);  // a new scale recomputes
}

TEST(ReduceToColumns, FirstLowestHighestLastPerColumnInCurveOrder) {
    // Column 1 has a single point and gives one vertex; column 2 keeps its first and last although
    // both are 4.
    const std::vector<std::int32_t> columns{0, 0, 0, 0, 0, 1, 2, 2};
    const std::vector<std::uint16_t> codes{5, 9, 1, 7, 6, 3, 4, 4};
    std::vector<ColumnVertex> out;
    reduceToColumns(columns, codes, out);
    std::vector<std::pair<int, int>> got;
    for (auto v : out) got.emplace_back(v.column, v.code);
    // Column 0: first 5, highest 9 before lowest 1, last 6; the 7 in between adds nothing.
    const std::vector<std::pair<int, int>> want{{0, 5}, {0, 9}, {0, 1}, {0, 6}, {1, 3}, {2, 4}, {2, 4}};
    EXPECT_EQ(got, want);
}

TEST(ReduceToColumns, PointsWithoutValueBreakTheLine) {
    const auto no = PackedCurve::kNoValue;
    const std::vector<std::int32_t> columns{0, 1, 2, 3, 4};
    // The leading gap leaves no vertex, as there is no line to break yet; the one between 1 and 2
    // stays.
    const std::vector<std::uint16_t> codes{no, 1, no, 2, 3};
    std::vector<ColumnVertex> out;
    reduceToColumns(columns, codes, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].code, 1);
    EXPECT_EQ(out[1].code, no);
    EXPECT_EQ(out[2].code, 2);
    EXPECT_EQ(out[3].code, 3);
}

TEST(ReduceToColumns, AnyLengthLeavesAtMostFourCornersPerColumn) {
    const std::size_t n = 100000;
    std::vector<std::int32_t> columns(n);
    std::vector<std::uint16_t> codes(n);
    for (std::size_t i = 0; i < n; ++i) {
        columns[i] = static_cast<std::int32_t>(i / 1000);  // 100 columns
        // 7919 and 60000 share no factor, so the 1000 codes of a column all differ. First and last
        // are then two vertices at least, which gives the lower bound of 200.
        codes[i] = static_cast<std::uint16_t>((i * 7919) % 60000);
    }
    std::vector<ColumnVertex> out;
    reduceToColumns(columns, codes, out);
    EXPECT_LE(out.size(), 400u);
    EXPECT_GE(out.size(), 200u);
}
