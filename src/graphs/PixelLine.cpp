/*
 * Draws polylines by writing pixels directly, segment by segment. Segments with both ends on the
 * canvas go straight to the line stepper, which checks no bounds; others are clipped first and
 * skipped when nothing remains. Neighbouring segments both write their shared corner, which is
 * harmless because pixels are overwritten, not blended.
 */
#include "graphs/PixelLine.h"

#include <cmath>
#include <cstdlib>

namespace Lumedra {

namespace {

bool inside(const PixelCanvas& c, std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < c.width && y < c.height;
}

// Bresenham's line; both ends on the canvas.
void plainSegment(const PixelCanvas& c, int x0, int y0, int x1, int y1, std::uint32_t colour) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const std::ptrdiff_t sy = y0 < y1 ? c.stride : -c.stride;
    std::uint32_t* p = c.pixels + y0 * c.stride + x0;
    if (dx == 0) {  // the common case of a curve reduced to pixel columns
        for (int n = -dy; n >= 0; --n, p += sy) *p = colour;
        return;
    }
    int err = dx + dy;
    for (int x = x0, y = y0;;) {
        *p = colour;
        if (x == x1 && y == y1) return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
            p += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy > 0 ? 1 : -1;
            p += sy;
        }
    }
}

}  // namespace

bool clipToCanvas(int width, int height, double& x0, double& y0, double& x1, double& y1) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    // Each call narrows the kept stretch t0 to t1 against one edge. On a canvas 10 wide, a level
    // segment from x = -10 to 10 enters at t = 0.5 and leaves at 0.95, giving columns 0 to 9.
    auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
        return true;
    };
    if (!edge(-dx, x0) || !edge(dx, width - 1 - x0) || !edge(-dy, y0) || !edge(dy, height - 1 - y0))
        return false;
    // The far end is worked out first, since both ends are measured from the original x0 and y0,
    // which the next lines overwrite.
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = x0 + t0 * dx;
    y0 = y0 + t0 * dy;
    return true;
}

void drawPolyline(const PixelCanvas& canvas, std::span<const PixelPoint> points, std::uint32_t colour) {
    if (canvas.width <= 0 || canvas.height <= 0) return;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const PixelPoint a = points[i - 1], b = points[i];
        if (inside(canvas, a.x, a.y) && inside(canvas, b.x, b.y)) {
            plainSegment(canvas, a.x, a.y, b.x, b.y, colour);
            continue;
        }
        double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
        if (!clipToCanvas(canvas.width, canvas.height, x0, y0, x1, y1)) continue;
        // Clipping ends at width - 1 and height - 1, so rounding to the nearest pixel stays on the
        // canvas.
        plainSegment(canvas, int(std::lround(x0)), int(std::lround(y0)), int(std::lround(x1)),
                     int(std::lround(y1)), colour);
    }
}

}  // namespace Lumedra
