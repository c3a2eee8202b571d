/*
 * Places labels greedily, in order of their strips' left edges. Each label's column follows from
 * its own strip and the plot alone; only then is a row chosen against the labels already placed.
 * Results go back to the index of their request, so callers can match them without knowing the
 * sorted order.
 */
#include "graphs/MarkerLabels.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace Lumedra {

namespace {

// With a plot of [0, 100), a gap of 2 and a label 10 wide, a strip at [90, 92) would put the label
// at 94 to 104, so it goes left, to 78.
int sideOfStrip(const MarkerLabelRequest& l, int plotLeft, int plotRight, int gap) {
    const int right = l.stripRight + gap;
    if (right + l.width <= plotRight) return right;
    const int left = l.stripLeft - gap - l.width;
    if (left >= plotLeft) return left;
    return std::clamp(right, plotLeft, std::max(plotLeft, plotRight - l.width));
}

}  // namespace

std::vector<MarkerLabelPlace> placeMarkerLabels(std::span<const MarkerLabelRequest> labels, int plotLeft,
                                                int plotRight, int rows, int gap, int spacing) {
    std::vector<MarkerLabelPlace> places(labels.size());
    // The first row must exist even when the plot has no height for one: best starts at 0 and
    // indexes taken.
    rows = std::max(1, rows);
    std::vector<std::size_t> order(labels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return labels[a].stripLeft < labels[b].stripLeft; });

    struct Taken {
        int from, to;  // columns, to one past the last
    };
    std::vector<std::vector<Taken>> taken(rows);
    // Columns of [from, to) that come closer than the spacing to labels of the row.
    auto overlap = [&](int row, int from, int to) {
        int sum = 0;
        for (const Taken& t : taken[row])
            sum += std::max(0, std::min(to + spacing, t.to) - std::max(from - spacing, t.from));
        return sum;
    };
    for (std::size_t i : order) {
        const MarkerLabelRequest& l = labels[i];
        if (l.stripLeft < plotLeft || l.stripLeft >= plotRight) continue;
        MarkerLabelPlace& p = places[i];
        p.shown = true;
        p.x = sideOfStrip(l, plotLeft, plotRight, gap);
        int best = 0, bestOverlap = std::numeric_limits<int>::max();
        for (int row = 0; row < rows && bestOverlap > 0; ++row) {
            const int o = overlap(row, p.x, p.x + l.width);
            if (o < bestOverlap) {
                best = row;
                bestOverlap = o;
            }
        }
        p.row = best;
        taken[best].push_back({p.x, p.x + l.width});
    }
    return places;
}

}  // namespace Lumedra
