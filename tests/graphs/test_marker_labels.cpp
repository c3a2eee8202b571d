/*
 * Checks how placeMarkerLabels spreads labels over rows beside their marker strips. Each request
 * gives the strip's left and right edge and the label's width, and the places come back in the
 * order of the requests. A label goes right of its strip if it fits in the plot, else left, else
 * as near as the plot allows; it then takes the topmost row that keeps the spacing. One test
 * compares exact places, the other checks these rules on crowded markers near the right edge.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphs/MarkerLabels.h"

using namespace Lumedra;

namespace {

// x and row count only where shown is true.
struct Expected {
    bool shown;
    int x, row;
};

// Two labels of one row overprint when they come closer than the spacing.
bool overprint(const MarkerLabelPlace& a, int aWidth, const MarkerLabelPlace& b, int bWidth, int spacing) {
    // Both comparisons are strict, so a gap of exactly the spacing is enough: after a label 33
    // wide at 103, with spacing 6, the row is free again from 142.
    return a.shown && b.shown && a.row == b.row && a.x < b.x + bWidth + spacing &&
           b.x < a.x + aWidth + spacing;
}

}  // namespace

TEST(MarkerLabels, EachBesideItsStripInTheTopmostFreeRow) {
    struct Case {
        const char* name;
        std::vector<MarkerLabelRequest> labels;
        int plotLeft, plotRight, rows;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"apart: all in the top row, right of their strips",
         {{100, 101, 30}, {300, 301, 30}},
         50,
         900,
         5,
         {{true, 103, 0}, {true, 303, 0}}},
        // 611, 618, 623 and 628 nm at 3.75 pixels per nm, labels 33 wide.
        {"crowded: a staircase of rows",
         {{100, 101, 33}, {126, 127, 33}, {145, 146, 33}, {163, 164, 33}},
         50,
         900,
         5,
         {{true, 103, 0}, {true, 129, 1}, {true, 148, 0}, {true, 166, 2}}},
        {"crowded, given in another order: the same places",
         {{163, 164, 33}, {100, 101, 33}, {145, 146, 33}, {126, 127, 33}},
         50,
         900,
         5,
         {{true, 166, 2}, {true, 103, 0}, {true, 148, 0}, {true, 129, 1}}},
        {"a free row is taken again further right",
         {{100, 101, 33}, {126, 127, 33}, {150, 151, 33}},
         50,
         900,
         5,
         {{true, 103, 0}, {true, 129, 1}, {true, 153, 0}}},
        {"right edge: left of its strip, inside the plot", {{880, 881, 40}}, 50, 900, 5, {{true, 838, 0}}},
        {"right edge next to a neighbour: left of its strip, a row lower",
         {{845, 846, 40}, {880, 881, 40}},
         50,
         900,
         5,
         {{true, 848, 0}, {true, 838, 1}}},
        {"narrow plot, no room on either side: as near its strip as the plot allows",
         {{70, 71, 40}},
         50,
         100,
         2,
         {{true, 60, 0}}},
        {"label wider than the plot: at its left edge", {{60, 61, 80}}, 50, 100, 2, {{true, 50, 0}}},
        {"strips outside the plot: no label",
         {{20, 21, 30}, {900, 901, 30}, {899, 900, 30}},
         50,
         900,
         5,
         {{false, 0, 0}, {false, 0, 0}, {true, 867, 0}}},
        {"every row taken: the row where it overlaps least",
         {{100, 101, 40}, {104, 105, 10}, {108, 109, 40}},
         50,
         900,
         2,
         {{true, 103, 0}, {true, 107, 1}, {true, 111, 1}}},
    };
    // In the last case the third label covers 111 to 151. It shares 32 pixels with the label in
    // row 0, which ends at 143, but only 6 with the one in row 1, which ends at 117, so it goes to
    // row 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 2 is the gap between strip and label, the 6 the spacing between labels of one row. A
        // right edge of 101 thus puts the label at 103. For the strip at 880, a label 40 wide
        // would end at 923, past 900, so it starts at 880 - 2 - 40 = 838.
        const auto places = placeMarkerLabels(c.labels, c.plotLeft, c.plotRight, c.rows, 2, 6);
        ASSERT_EQ(places.size(), c.expected.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].shown, c.expected[i].shown) << i;
            if (!c.expected[i].shown) continue;
            EXPECT_EQ(places[i].x, c.expected[i].x) << i;
            EXPECT_EQ(places[i].row, c.expected[i].row) << i;
        }
    }
}

// Six markers a nanometre apart, as crowded as a formula can place them, at
// the plot widths of the smallest and largest screens: with a row each to
// spare, none overprints another, each stays inside the plot and touches its strip.
TEST(MarkerLabels, NoTwoOverprintWhenRowsSuffice) {
    for (double pixelsPerNm : {3.0, 3.75, 6.0, 9.5}) {
        std::vector<MarkerLabelRequest> labels;
        for (int k = 0; k < 6; ++k) {
            // Both products are cut to whole pixels, so the strips lie unevenly: at 3.75 they
            // start at 878, 881, 885, 889, 893 and 896. The first label ends at 914 and fits on
            // the right; the last would end at 932, past 920, and has to go left.
            const int strip = 900 - int(6 * pixelsPerNm) + int(k * pixelsPerNm);
            labels.push_back({strip, strip + 1, 33});
        }
        const auto places = placeMarkerLabels(labels, 40, 920, 6, 2, 6);
        for (std::size_t i = 0; i < places.size(); ++i) {
            ASSERT_TRUE(places[i].shown);
            EXPECT_GE(places[i].x, 40);
            EXPECT_LE(places[i].x + 33, 920);
            const bool rightOfStrip = places[i].x == labels[i].stripRight + 2;
            const bool leftOfStrip = places[i].x + 33 == labels[i].stripLeft - 2;
            EXPECT_TRUE(rightOfStrip || leftOfStrip) << i;
            // overprint gives the same answer either way round, so one check per pair is enough.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overprint(places[i], 33, places[j], 33, 6))
                    << pixelsPerNm << ": " << i << "," << j;
        }
    }
}
