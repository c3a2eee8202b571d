/*
 * Draws polylines into a small canvas that sits inside a larger block of guard values, then checks
 * which pixels took the ink and whether the guard ring is unchanged. The canvas handed to
 * drawPolyline is a view of the block's own memory with a row stride of 14, so a pixel set just
 * past an edge lands in the ring instead of in unrelated memory. Each test builds a fresh Block,
 * so no ink carries over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphs/PixelLine.h"

using namespace Lumedra;

namespace {
constexpr std::uint32_t kInk = 0xFF00FFFF, kGuard = 0xDEADBEEF;

// A 10 x 6 canvas inside a guarded 14 x 10 block, so that writes past its edges show.
struct Block {
    std::vector<std::uint32_t> bits = std::vector<std::uint32_t>(14 * 10, kGuard);
    Block() {
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) at(x, y) = 0;
    }
    // The ring is two cells wide: at(0, 0) is index 2 * 14 + 2 = 30 and at(9, 5) is 7 * 14 + 11 =
    // 109 of 140.
    std::uint32_t& at(int x, int y) { return bits[(y + 2) * 14 + x + 2]; }
    PixelCanvas canvas() { return {&at(0, 0), 10, 6, 14}; }
    int inked() {
        int n = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) n += at(x, y) == kInk;
        return n;
    }
    bool guardIntact() {
        int guards = 0;
        for (auto b : bits) guards += b == kGuard;
        return guards == 14 * 10 - 10 * 6;
    }
};
}  // namespace

TEST(PixelLine, ConnectsItsPointsWithoutGaps) {
    Block b;
    // Both segments contain (9, 5), so the side's six pixels add five new ones to the diagonal's
    // ten.
    const PixelPoint points[] = {{0, 0}, {9, 5}, {9, 0}};
    drawPolyline(b.canvas(), points, kInk);
    EXPECT_EQ(b.at(0, 0), kInk);
    EXPECT_EQ(b.at(9, 5), kInk);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(b.at(9, y), kInk) << y;
    // One pixel per column on the shallow diagonal, plus the vertical side.
    EXPECT_EQ(b.inked(), 10 + 5);
    EXPECT_TRUE(b.guardIntact());
}

TEST(PixelLine, LinesLeavingTheCanvasAreCutAtItsEdges) {
    Block b;
    // Successive points are joined, so slanted strokes cross the canvas too; the test therefore
    // checks row 3 and column 5 rather than a total. The last segment, at x = -3, lies wholly
    // outside.
    const PixelPoint points[] = {{-50, 3}, {50, 3}, {5, -1000000}, {5, 1000000}, {-3, -3}, {-3, 100}};
    drawPolyline(b.canvas(), points, kInk);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(b.at(x, 3), kInk) << x;
    for (int y = 0; y < 6; ++y) EXPECT_EQ(b.at(5, y), kInk) << y;
    EXPECT_TRUE(b.guardIntact());
}

TEST(PixelLine, ASinglePointDrawsNothing) {
    Block b;
    const PixelPoint point[] = {{4, 4}};
    drawPolyline(b.canvas(), point, kInk);
    EXPECT_EQ(b.inked(), 0);
}
