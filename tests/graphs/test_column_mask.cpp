#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphs/ColumnMask.h"
#include "graphs/PixelLine.h"

using namespace Lumedra;

namespace {

constexpr std::uint32_t kInk = 0xFF90EE90;

// The pixels the chart's line drawing sets, and those the mask holds, on one canvas size.
struct Canvas {
    int width, height;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(std::size_t(width) * height, 0);
    PixelCanvas canvas() { return {pixels.data(), width, height, width}; }
};

// Where the drawn line and the mask differ, as "x,y" of the first such pixel; empty when they agree.
std::string firstDifference(const Canvas& drawn, const ColumnMask& mask) {
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x)
            if ((drawn.pixels[std::size_t(y) * drawn.width + x] == kInk) != mask.test(x, y))
                return std::to_string(x) + "," + std::to_string(y);
    return {};
}

// A curve as the chart traces it: the column of every point and its code, rows one code each.
void drawAsChart(Canvas& c, const std::vector<std::int32_t>& columns, const std::vector<std::uint16_t>& codes,
                 const CodeRows& rows) {
    std::vector<ColumnVertex> reduced;
    reduceToColumns(columns, codes, reduced);
    std::vector<PixelPoint> line;
    for (const ColumnVertex& v : reduced) {
        if (v.code == PackedCurve::kNoValue) {
            drawPolyline(c.canvas(), line, kInk);
            line.clear();
            continue;
        }
        line.push_back({v.column, rows.row(v.code)});
    }
    drawPolyline(c.canvas(), line, kInk);
}

}  // namespace

// Every segment from a few starting pixels, inside and outside, to every end
// in a field round the canvas: the mask holds exactly the pixels drawn.
TEST(ColumnMask, EverySegmentGivesThePixelsOfTheDrawnLine) {
    const int width = 23, height = 17;
    const std::pair<int, int> starts[] = {{11, 8}, {0, 0}, {22, 16}, {-4, 5}, {30, -9}, {5, 40}};
    for (const auto& [x0, y0] : starts)
        for (int x1 = -12; x1 < width + 12; ++x1)
            for (int y1 = -12; y1 < height + 12; ++y1) {
                Canvas drawn{width, height};
                const PixelPoint line[] = {{x0, y0}, {x1, y1}};
                drawPolyline(drawn.canvas(), line, kInk);
                ColumnMask mask;
                mask.reset(width, height);
                // Codes stand for rows one to one here: row = code - 100.
                const std::vector<std::int32_t> columns{x0, x1};
                const std::vector<std::uint16_t> codes{std::uint16_t(y0 + 100), std::uint16_t(y1 + 100)};
                mask.addCurve(columns, codes, CodeRows{-100, 1});
                ASSERT_EQ(firstDifference(drawn, mask), "")
                    << "(" << x0 << "," << y0 << ") to (" << x1 << "," << y1 << ")";
            }
}

// Which way the processor works the curves out: eight points at a time where
// it can, or four (the path of processors without AVX2).
class ColumnMaskWidth : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        const bool eightWide = ColumnMask::allowEightWide(GetParam());
        if (!GetParam()) {
            ASSERT_FALSE(eightWide);
        }
    }
    void TearDown() override { ColumnMask::allowEightWide(true); }
};

// Curves as the chart holds them, denser and sparser than the columns, with
// gaps, leaving the plot at every edge, steep and flat: the mask holds the
// pixels of the curves drawn one by one.
TEST_P(ColumnMaskWidth, CurvesGiveThePixelsOfTheCurvesDrawnOneByOne) {
    std::mt19937 random(7);
    struct Case {
        int width, height, points;
        double columnsPerPoint, rowsPerCode;
    };
    const Case cases[] = {
        {200, 120, 2048, 0.09, -0.002},  // dense, calm: several points per column
        {300, 90, 400, 0.8, -0.02},      // about a point per column, noisy
        {120, 60, 40, 3.7, -0.005},      // sparse: segments over several columns
        {150, 100, 600, 0.3, -0.09},     // far past the top and bottom
        {100, 80, 300, 0.5, -5.0},       // beyond the row limit, so kept at it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Canvas drawn{c.width, c.height};
        ColumnMask mask;
        mask.reset(c.width, c.height);
        for (int curve = 0; curve < 20; ++curve) {
            std::vector<std::int32_t> columns;
            std::vector<std::uint16_t> codes;
            std::uniform_int_distribution<int> code(0, PackedCurve::kTopCode);
            const double shift = std::uniform_real_distribution<double>(-15, 5)(random);
            for (int i = 0; i < c.points; ++i) {
                columns.push_back(static_cast<std::int32_t>(std::floor(shift + i * c.columnsPerPoint)));
                codes.push_back(random() % 97 == 0 ? PackedCurve::kNoValue : std::uint16_t(code(random)));
            }
            const CodeRows rows{c.height * 0.8 + curve, c.rowsPerCode};
            drawAsChart(drawn, columns, codes, rows);
            mask.addCurve(columns, codes, rows);
        }
        EXPECT_EQ(firstDifference(drawn, mask), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ColumnMaskWidth, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "EightWideWhereTheProcessorCan" : "FourWide";
                         });

TEST(ColumnMask, RunsAcrossWordsAndMergedMasksKeepEveryPixel) {
    ColumnMask a, b;
    a.reset(3, 200);
    b.reset(3, 200);
    a.setRun(0, 60, 130);
    a.setRun(1, 64, 64);
    b.setRun(2, 0, 199);
    b.setRun(0, 131, 140);
    a.merge(b);
    int set = 0;
    a.forEachSet([&](int, int) { ++set; });
    EXPECT_EQ(set, 71 + 1 + 200 + 10);
    EXPECT_FALSE(a.test(0, 59));
    EXPECT_TRUE(a.test(0, 60));
    EXPECT_TRUE(a.test(0, 140));
    EXPECT_FALSE(a.test(0, 141));
    EXPECT_FALSE(a.test(1, 63));
    EXPECT_TRUE(a.test(1, 64));
    EXPECT_FALSE(a.test(1, 65));
}

// Short runs go in with one unaligned word, longer ones word by word: each
// sets its own rows only, at a column's last rows too, where the word reaches
// into the next column.
TEST(ColumnMask, RunsSetTheirRowsOnly) {
    struct Case {
        int top, bottom;
    };
    const Case cases[] = {
        {0, 0}, {3, 59}, {7, 63}, {66, 126}, {64, 127}, {200, 255}, {250, 255}, {198, 255}, {10, 240},
    };
    for (const Case& c : cases) {
        ColumnMask mask;
        mask.reset(3, 256);
        mask.setRun(0, c.top, c.bottom);
        mask.setRun(2, c.top, c.bottom);
        int set = 0;
        mask.forEachSet([&](int x, int y) {
            ++set;
            EXPECT_TRUE(x != 1 && y >= c.top && y <= c.bottom) << x << "," << y;
        });
        EXPECT_EQ(set, 2 * (c.bottom - c.top + 1)) << c.top << " to " << c.bottom;
    }
}
