#include "graphs/ColumnMask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphs/PixelLine.h"

namespace Lumedra {

void ColumnMask::reset(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    words_ = (height_ + 63) / 64;
    bits_.assign(static_cast<std::size_t>(width_) * words_, 0);
    top_.assign(width_, 0);
    bottom_.assign(width_, 0);
    spanFrom_ = -1;
}

void ColumnMask::merge(const ColumnMask& other) {
    if (other.bits_.size() != bits_.size()) return;
    for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
}

// Gathers the runs a line leaves in one column, one after the other, into one
// before it goes into the mask.
class ColumnMask::Runs {
public:
    explicit Runs(ColumnMask& mask) : mask_(mask) {}
    ~Runs() { flush(); }

    void add(int x, int top, int bottom) {
        if (open_ && x == x_ && top <= bottom_ + 1 && bottom >= top_ - 1) {
            top_ = std::min(top_, top);
            bottom_ = std::max(bottom_, bottom);
            return;
        }
        flush();
        x_ = x;
        top_ = top;
        bottom_ = bottom;
        open_ = true;
    }
    void flush() {
        if (open_) mask_.setRun(x_, top_, bottom_);
        open_ = false;
    }

    // Bresenham's line between two pixels of the mask, both ends included, as
    // drawPolyline draws it. With a = |dx| and b = |dy| its error walk puts the
    // pixel of row step v of a steep line (b > a) at column step
    // floor((2va + b) / 2b): column step u holds the row steps from
    // ceil((2u - 1)b / 2a) to ceil((2u + 1)b / 2a) - 1. A flat line has one
    // pixel per column, at row step floor((2ub + a) / 2a).
    void segment(int x0, int y0, int x1, int y1) {
        const std::int64_t a = std::abs(x1 - x0), b = std::abs(y1 - y0);
        const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
        if (a == 0) {
            add(x0, std::min(y0, y1), std::max(y0, y1));
        } else if (b <= a) {
            for (std::int64_t u = 0; u <= a; ++u) {
                const int y = y0 + sy * static_cast<int>((2 * u * b + a) / (2 * a));
                add(x0 + sx * static_cast<int>(u), y, y);
            }
        } else {
            std::int64_t from = 0;
            for (std::int64_t u = 0; u <= a; ++u) {
                const std::int64_t to = u == a ? b : ((2 * u + 1) * b + 2 * a - 1) / (2 * a) - 1;
                const int ya = y0 + sy * static_cast<int>(from), yb = y0 + sy * static_cast<int>(to);
                add(x0 + sx * static_cast<int>(u), std::min(ya, yb), std::max(ya, yb));
                from = to + 1;
            }
        }
    }

    // A segment with an end off the mask: cut to it and rounded as drawPolyline does.
    void clippedSegment(int x0, int y0, int x1, int y1) {
        // Wholly beyond one edge: nothing to draw, and no need to work it out.
        if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= mask_.width_ && x1 >= mask_.width_) ||
            (y0 >= mask_.height_ && y1 >= mask_.height_))
            return;
        double cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
        if (!clipToCanvas(mask_.width_, mask_.height_, cx0, cy0, cx1, cy1)) return;
        segment(int(std::lround(cx0)), int(std::lround(cy0)), int(std::lround(cx1)), int(std::lround(cy1)));
    }

private:
    ColumnMask& mask_;
    bool open_ = false;
    int x_ = 0, top_ = 0, bottom_ = 0;
};

void ColumnMask::flushSpans(int to) {
    for (int x = spanFrom_; x <= to; ++x) setRun(x, top_[x], bottom_[x]);
    spanFrom_ = -1;
}

// CodeRows::row for every code, two at a time where the processor allows:
// the same operations in the same order, so the same rows.
void ColumnMask::rowsOf(std::span<const std::uint16_t> codes, const CodeRows& rows) {
    const std::size_t n = codes.size();
    rows_.resize(n);
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128d atZero = _mm_set1_pd(rows.atZero), perCode = _mm_set1_pd(rows.perCode);
    const __m128d low = _mm_set1_pd(-1e5), high = _mm_set1_pd(1e5);
    for (; i + 2 <= n; i += 2) {
        const __m128i code = _mm_set_epi32(0, 0, codes[i + 1], codes[i]);
        const __m128d v = _mm_add_pd(atZero, _mm_mul_pd(perCode, _mm_cvtepi32_pd(code)));
        const __m128d r = _mm_min_pd(high, _mm_max_pd(low, v));  // as the ?: of row(), NaN included
        const __m128i truncated = _mm_cvttpd_epi32(r);
        const __m128i below = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(r, _mm_cvtepi32_pd(truncated))),
                                                _MM_SHUFFLE(2, 0, 2, 0));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rows_.data() + i), _mm_add_epi32(truncated, below));
    }
#endif
    for (; i < n; ++i) rows_[i] = rows.row(codes[i]);
}

void ColumnMask::addCurve(std::span<const std::int32_t> columns, std::span<const std::uint16_t> codes,
                          const CodeRows& rows) {
    if (width_ <= 0 || height_ <= 0) return;
    Runs runs(*this);
    const std::size_t n = std::min(columns.size(), codes.size());
    rowsOf(codes.first(n), rows);
    const auto width = static_cast<unsigned>(width_), height = static_cast<unsigned>(height_);
    // Where a line goes on to the same or the next column and stays on the
    // mask, the pixels of each column it crosses lie in one run. The run of
    // the column the line has reached is carried along and written out each
    // time, without a branch, so the last writing of a column holds its whole
    // run; the runs go into the mask before the line leaves this case.
    bool previous = false;
    int px = 0, py = 0, top = 0, bottom = 0;
    auto flush = [&] {
        if (spanFrom_ < 0) return;
        top_[px] = top;
        bottom_[px] = bottom;
        flushSpans(px);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t code = codes[i];
        if (code == PackedCurve::kNoValue) {
            flush();
            previous = false;
            continue;
        }
        const int x = columns[i], y = rows_[i];
        const int dx = x - px;
        const bool inside = static_cast<unsigned>(x) < width && static_cast<unsigned>(px) < width &&
                            static_cast<unsigned>(y) < height && static_cast<unsigned>(py) < height;
        if (previous && inside && (dx == 0 || dx == 1)) {
            if (spanFrom_ < 0) {
                spanFrom_ = px;
                top = bottom = py;
            }
            // Of the b row steps to the next column, the first column holds
            // those up to ceil(b / 2) - 1, the next one the rest.
            const int d = y - py, b = std::abs(d), sy = d >= 0 ? 1 : -1;
            const int k = (b - 1) / 2;
            const int firstEnd = dx == 0 ? y : py + sy * k;
            const int secondEnd = py + sy * std::min(k + 1, b);
            const int firstTop = std::min(top, std::min(py, firstEnd));
            const int firstBottom = std::max(bottom, std::max(py, firstEnd));
            top_[px] = firstTop;
            bottom_[px] = firstBottom;
            const int secondTop = std::min(y, secondEnd), secondBottom = std::max(y, secondEnd);
            top = dx == 0 ? std::min(firstTop, secondTop) : secondTop;
            bottom = dx == 0 ? std::max(firstBottom, secondBottom) : secondBottom;
        } else if (previous) {
            flush();
            if (inside)
                runs.segment(px, py, x, y);
            else
                runs.clippedSegment(px, py, x, y);
            runs.flush();
        }
        previous = true;
        px = x;
        py = y;
    }
    flush();
}

}  // namespace Lumedra
