#pragma once
// One-pixel lines drawn straight into a block of 32-bit pixels: the chart's
// curves are many and plain, and a general painter spends most of its time
// per segment on what such lines never need.

#include <cstddef>
#include <cstdint>
#include <span>

namespace Lumedra {

struct PixelCanvas {
    std::uint32_t* pixels;
    int width, height;
    std::ptrdiff_t stride;  // pixels from one row to the next
};

struct PixelPoint {
    std::int32_t x, y;
};

// Draws a polyline one pixel wide, without smoothing, in one colour, cut at
// the edges of the canvas. A single point draws nothing.
void drawPolyline(const PixelCanvas& canvas, std::span<const PixelPoint> points, std::uint32_t colour);

// Cuts a segment to a width x height canvas (Liang and Barsky); false when nothing is left.
bool clipToCanvas(int width, int height, double& x0, double& y0, double& x1, double& y1);

}  // namespace Lumedra
