#pragma once
// Where the labels of a chart's markers stand: at the top of the plot, each
// beside its own strip so the strip reads as the label's staff, in rows so
// that no two labels overprint however close the wavelengths lie.

#include <span>
#include <vector>

namespace Lumedra {

// A marker as its label sees it, in pixel columns across the chart.
struct MarkerLabelRequest {
    int stripLeft = 0, stripRight = 0;  // the strip's columns, right one past the last
    int width = 0;                      // of the label
};

struct MarkerLabelPlace {
    bool shown = false;  // false when the strip lies outside the plot
    int x = 0;           // the label's left column
    int row = 0;         // 0 is the top row of labels
};

// Places the labels over a plot of columns [plotLeft, plotRight) with room
// for `rows` rows of labels, keeping `gap` columns between a label and its
// strip and `spacing` between two labels of a row (more than the gap, so that
// two labels of a row never read as one with the strip between them).
//
// A label stands right of its strip, or left of it where the plot's right
// edge leaves no room; where neither side has room, as near its strip as the
// plot allows (a label wider than the plot starts at its left edge).
// From left to right, each label takes the topmost row where it overlaps no
// other; when every row is taken it goes where it overlaps the fewest columns.
std::vector<MarkerLabelPlace> placeMarkerLabels(std::span<const MarkerLabelRequest> labels, int plotLeft,
                                                int plotRight, int rows, int gap, int spacing);

}  // namespace Lumedra
