#include "graphs/ColumnMask.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define LUMEDRA_AVX2_PATH 1
#endif

#include "graphs/PixelLine.h"

namespace Lumedra {

namespace {
// The row of a line from row y0 in one column to row y1 in the next (or in
// the same) that is the last one it covers in the first: of the b rows
// between them, ceil(b / 2) - 1 steps from y0, as drawPolyline's line goes.
int reach(int y0, int y1) {
    const int d = y1 - y0, sign = (d > 0) - (d < 0);
    return y0 + (d - sign) / 2;
}
int sign(int d) { return (d > 0) - (d < 0); }

#if defined(__SSE2__)
__m128i minOf(__m128i a, __m128i b) {
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
}
__m128i maxOf(__m128i a, __m128i b) {
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}
// reach() for four pairs of rows; also the sign of each step.
__m128i reach4(__m128i y0, __m128i y1, __m128i& sign) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = _mm_sub_epi32(y1, y0);
    sign = _mm_sub_epi32(_mm_cmpgt_epi32(zero, d), _mm_cmpgt_epi32(d, zero));
    const __m128i twice = _mm_sub_epi32(d, sign);
    // Halved towards zero, as C++ divides.
    const __m128i half = _mm_srai_epi32(_mm_add_epi32(twice, _mm_srli_epi32(twice, 31)), 1);
    return _mm_add_epi32(y0, half);
}
__m128i load(const std::int32_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
#endif

#if defined(LUMEDRA_AVX2_PATH)
// Most processors the station runs on take eight rows at a time: worked out
// once, asked for every curve.
std::atomic<bool> avx2Allowed{true};
bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have && avx2Allowed.load(std::memory_order_relaxed);
}

#define LUMEDRA_AVX2 __attribute__((target("avx2")))

// CodeRows::row of four codes: floor rounds as the truncation and correction
// of row() do on its limited range.
LUMEDRA_AVX2 __m128i rows4(__m128i code, __m256d atZero, __m256d perCode) {
    const __m256d v = _mm256_add_pd(atZero, _mm256_mul_pd(perCode, _mm256_cvtepi32_pd(code)));
    const __m256d limited = _mm256_min_pd(_mm256_set1_pd(1e5), _mm256_max_pd(_mm256_set1_pd(-1e5), v));
    return _mm256_cvttpd_epi32(_mm256_floor_pd(limited));
}

// CodeRows::row of codes eight at a time, while eight are left: the same
// operations in the same order, so the same rows. How many were done.
LUMEDRA_AVX2 std::size_t rowsBy8(const std::uint16_t* codes, std::size_t n, const CodeRows& rows, int height,
                                 std::int32_t* out, bool& onMask) {
    const __m256d atZero = _mm256_set1_pd(rows.atZero), perCode = _mm256_set1_pd(rows.perCode);
    const __m256i zero = _mm256_setzero_si256(), lastRow = _mm256_set1_epi32(height - 1);
    const __m256i noValue = _mm256_set1_epi32(PackedCurve::kNoValue);
    __m256i off = zero;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i code =
            _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + i)));
        const __m256i r = _mm256_set_m128i(rows4(_mm256_extracti128_si256(code, 1), atZero, perCode),
                                           rows4(_mm256_castsi256_si128(code), atZero, perCode));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
        off = _mm256_or_si256(off,
                              _mm256_or_si256(_mm256_cmpgt_epi32(zero, r), _mm256_cmpgt_epi32(r, lastRow)));
        off = _mm256_or_si256(off, _mm256_cmpeq_epi32(code, noValue));
    }
    onMask = onMask && _mm256_testz_si256(off, off);
    return i;
}

// reach() for eight pairs of rows; also the sign of each step.
LUMEDRA_AVX2 __m256i reach8(__m256i y0, __m256i y1, __m256i& sign) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i d = _mm256_sub_epi32(y1, y0);
    sign = _mm256_sub_epi32(_mm256_cmpgt_epi32(zero, d), _mm256_cmpgt_epi32(d, zero));
    const __m256i twice = _mm256_sub_epi32(d, sign);
    return _mm256_add_epi32(y0, _mm256_srai_epi32(_mm256_add_epi32(twice, _mm256_srli_epi32(twice, 31)), 1));
}

// The point runs of ColumnMask::pointRuns for points [from, to), eight at a
// time while a point after the eighth is left; the first point not done.
LUMEDRA_AVX2 std::size_t pointRunsBy8(const std::int32_t* rows, std::size_t from, std::size_t to,
                                      std::int32_t* top, std::int32_t* bottom) {
    std::size_t i = from;
    for (; i + 8 < to; i += 8) {
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + i - 1));
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + i));
        const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + i + 1));
        __m256i stepIn, stepOut;
        const __m256i reachIn = reach8(before, at, stepIn);
        const __m256i in = _mm256_add_epi32(reachIn, stepIn);
        const __m256i out = reach8(at, after, stepOut);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + i),
                            _mm256_min_epi32(_mm256_min_epi32(in, at), out));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bottom + i),
                            _mm256_max_epi32(_mm256_max_epi32(in, at), out));
    }
    return i;
}
#endif
}  // namespace

ColumnStretches::ColumnStretches(std::span<const std::int32_t> columns, int width) : columns_(columns) {
    const std::size_t n = columns.size();
    auto inside = [&](std::size_t i) { return columns[i] >= 0 && columns[i] < width; };
    for (std::size_t i = 0; i < n;) {
        if (!inside(i)) {
            ++i;
            continue;
        }
        Stretch s{i, i + 1, columns[i], firstPoints_.size(), true};
        firstPoints_.push_back(i);
        for (; s.to < n && inside(s.to); ++s.to) {
            const std::int32_t step = columns[s.to] - columns[s.to - 1];
            if (step != 0 && step != 1) break;
            if (step == 1) {
                s.atMostTwoPerColumn = s.atMostTwoPerColumn && s.to - firstPoints_.back() <= 2;
                firstPoints_.push_back(s.to);
            }
        }
        s.atMostTwoPerColumn = s.atMostTwoPerColumn && s.to - firstPoints_.back() <= 2;
        i = s.to;
        if (s.to - s.from < 2) {
            firstPoints_.resize(s.starts);
            continue;
        }
        firstPoints_.push_back(s.to);
        stretches_.push_back(s);
    }
}

void ColumnMask::reset(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    words_ = (height_ + 63) / 64;
    // One word more at the end, where a short run of the last column may reach.
    bits_.assign(static_cast<std::size_t>(width_) * words_ + 1, 0);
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

bool ColumnMask::allowEightWide(bool allowed) {
#if defined(LUMEDRA_AVX2_PATH)
    avx2Allowed = allowed;
    return haveAvx2();
#else
    (void)allowed;
    return false;
#endif
}

// CodeRows::row for every code, four at a time where the processor allows:
// the same operations in the same order, so the same rows.
bool ColumnMask::rowsOf(std::span<const std::uint16_t> codes, const CodeRows& rows) {
    const std::size_t n = codes.size();
    rows_.resize(n);
    top_.resize(n);
    bottom_.resize(n);
    std::size_t i = 0;
    bool onMask = true;
#if defined(LUMEDRA_AVX2_PATH)
    if (haveAvx2()) i = rowsBy8(codes.data(), n, rows, height_, rows_.data(), onMask);
#endif
#if defined(__SSE2__)
    const __m128d atZero = _mm_set1_pd(rows.atZero), perCode = _mm_set1_pd(rows.perCode);
    const __m128d low = _mm_set1_pd(-1e5), high = _mm_set1_pd(1e5);
    const __m128i zero = _mm_setzero_si128(), lastRow = _mm_set1_epi32(height_ - 1);
    const __m128i noValue = _mm_set1_epi32(PackedCurve::kNoValue);
    __m128i off = zero;
    auto two = [&](__m128i code) {  // rows of the codes in the two low lanes, in the two low lanes
        const __m128d v = _mm_add_pd(atZero, _mm_mul_pd(perCode, _mm_cvtepi32_pd(code)));
        const __m128d r = _mm_min_pd(high, _mm_max_pd(low, v));  // as the ?: of row(), NaN included
        const __m128i truncated = _mm_cvttpd_epi32(r);
        const __m128i below = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(r, _mm_cvtepi32_pd(truncated))),
                                                _MM_SHUFFLE(2, 0, 2, 0));
        return _mm_add_epi32(truncated, below);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i code =
            _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(codes.data() + i)), zero);
        const __m128i r =
            _mm_unpacklo_epi64(two(code), two(_mm_shuffle_epi32(code, _MM_SHUFFLE(1, 0, 3, 2))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows_.data() + i), r);
        off = _mm_or_si128(off, _mm_or_si128(_mm_cmpgt_epi32(zero, r), _mm_cmpgt_epi32(r, lastRow)));
        off = _mm_or_si128(off, _mm_cmpeq_epi32(code, noValue));
    }
    onMask = onMask && _mm_movemask_epi8(off) == 0;
#endif
    for (; i < n; ++i) {
        rows_[i] = rows.row(codes[i]);
        onMask = onMask && this->onMask(i, codes);
    }
    return onMask;
}

// Along a stretch every pair of points lies in one column or in two next to
// each other, and the line between them leaves one run in each: in the
// column of each point, from the row the line from the point before reaches
// there, through the point's row, to the last row the line to the point after
// covers there.
void ColumnMask::pointRuns(std::size_t from, std::size_t to) {
    const std::int32_t* rows = rows_.data();
    auto one = [&](std::size_t i) {
        const int in = i > from ? reach(rows[i - 1], rows[i]) + sign(rows[i] - rows[i - 1]) : rows[i];
        const int out = i + 1 < to ? reach(rows[i], rows[i + 1]) : rows[i];
        top_[i] = std::min({in, rows[i], out});
        bottom_[i] = std::max({in, rows[i], out});
    };
    one(from);
    std::size_t i = from + 1;
#if defined(LUMEDRA_AVX2_PATH)
    if (haveAvx2()) i = pointRunsBy8(rows, i, to, top_.data(), bottom_.data());
#endif
#if defined(__SSE2__)
    for (; i + 4 < to; i += 4) {
        const __m128i before = load(rows + i - 1), at = load(rows + i), after = load(rows + i + 1);
        __m128i stepIn, stepOut;
        const __m128i reachIn = reach4(before, at, stepIn);
        const __m128i in = _mm_add_epi32(reachIn, stepIn);
        const __m128i out = reach4(at, after, stepOut);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(top_.data() + i), minOf(minOf(in, at), out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom_.data() + i), maxOf(maxOf(in, at), out));
    }
#endif
    for (; i < to; ++i) one(i);
}

void ColumnMask::stretchRuns(const ColumnStretches& all, const ColumnStretches::Stretch& s, std::size_t from,
                             std::size_t to) {
    pointRuns(from, to);
    const std::int32_t* top = top_.data();
    const std::int32_t* bottom = bottom_.data();
    const std::size_t* firstPoints = all.firstPoints().data() + s.starts;
    const std::span<const std::int32_t> columns = all.columns();
    const std::int32_t first = columns[from] - s.column, last = columns[to - 1] - s.column;
    auto column = [&](std::int32_t k, std::size_t begin, std::size_t end) {
        int runTop = top[begin], runBottom = bottom[begin];
        for (std::size_t i = begin + 1; i < end; ++i) {
            runTop = std::min(runTop, top[i]);
            runBottom = std::max(runBottom, bottom[i]);
        }
        setRun(s.column + k, runTop, runBottom);
    };
    if (first == last) {
        column(first, from, to);
        return;
    }
    column(first, from, firstPoints[first + 1]);
    if (s.atMostTwoPerColumn) {
        // The first and the last point of each column cover all of it.
        for (std::int32_t k = first + 1; k < last; ++k) {
            const std::size_t begin = firstPoints[k], end = firstPoints[k + 1] - 1;
            setRun(s.column + k, std::min(top[begin], top[end]), std::max(bottom[begin], bottom[end]));
        }
    } else {
        for (std::int32_t k = first + 1; k < last; ++k) column(k, firstPoints[k], firstPoints[k + 1]);
    }
    column(last, firstPoints[last], to);
}

void ColumnMask::addCurve(const ColumnStretches& stretches, std::span<const std::uint16_t> codes,
                          const CodeRows& rows) {
    if (width_ <= 0 || height_ <= 0) return;
    const std::span<const std::int32_t> columns = stretches.columns();
    const std::size_t n = std::min(columns.size(), codes.size());
    const bool allOnMask = rowsOf(codes.first(n), rows);
    Runs runs(*this);
    // The segments from point `from` on to point `to`, one by one.
    auto segments = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (codes[i] == PackedCurve::kNoValue || codes[i + 1] == PackedCurve::kNoValue) continue;
            if (onMask(i, codes) && onMask(i + 1, codes) && columns[i] >= 0 && columns[i] < width_ &&
                columns[i + 1] >= 0 && columns[i + 1] < width_)
                runs.segment(columns[i], rows_[i], columns[i + 1], rows_[i + 1]);
            else
                runs.clippedSegment(columns[i], rows_[i], columns[i + 1], rows_[i + 1]);
        }
        runs.flush();
    };
    std::size_t drawn = 0;  // the segments before this point are in the mask
    for (const ColumnStretches::Stretch& s : stretches.stretches()) {
        if (s.to > n) break;
        std::size_t from = s.from;
        while (from < s.to) {
            std::size_t to = from;
            if (allOnMask) {
                to = s.to;
            } else {
                while (from < s.to && !onMask(from, codes)) ++from;
                to = from;
                while (to < s.to && onMask(to, codes)) ++to;
            }
            if (to - from >= 2) {
                segments(drawn, from);
                stretchRuns(stretches, s, from, to);
                drawn = to - 1;
            }
            from = to;
        }
    }
    if (n > 0) segments(drawn, n - 1);
}

}  // namespace Lumedra
