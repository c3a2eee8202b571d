/*
 * Packs curves into 16-bit codes and thins them for drawing. An axis turns its positions into
 * pixel columns, and reduceToColumns joins those with a curve's codes, point by point, into the
 * corners of a line. Codes stay unscaled throughout, so a change of the vertical range needs no
 * repacking.
 */
#include "graphs/PackedCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lumedra {

namespace {
// Far enough outside any plot that a line to it leaves at the true slope,
// near enough that pixel arithmetic cannot overflow.
constexpr double kColumnLimit = 1 << 24;
}  // namespace

const std::vector<std::int32_t>& CurveAxis::columns(double origin, double pixelsPerUnit) const {
    // The size test catches the first call, when nothing is cached yet. This const method writes
    // the cache, so threads sharing an axis need the columns worked out before they start.
    if (columns_.size() == x_.size() && cachedOrigin_ == origin && cachedScale_ == pixelsPerUnit)
        return columns_;
    columns_.resize(x_.size());
    for (std::size_t i = 0; i < x_.size(); ++i) {
        double c = std::floor((x_[i] - origin) * pixelsPerUnit);
        if (!(c >= -kColumnLimit)) c = -kColumnLimit;  // also a position that is not a number
        if (c > kColumnLimit) c = kColumnLimit;
        columns_[i] = static_cast<std::int32_t>(c);
    }
    cachedOrigin_ = origin;
    cachedScale_ = pixelsPerUnit;
    return columns_;
}

PackedCurve::PackedCurve(CurveAxisPtr axis, std::span<const double> values)
    : axis_(std::move(axis)), codes_(new std::uint16_t[axis_->x().size()]) {
    const std::size_t n = size();
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (std::size_t i = 0; i < n && i < values.size(); ++i) {
        if (!std::isfinite(values[i])) continue;
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
    }
    if (low <= high) {
        base_ = low;
        step_ = (high - low) / kTopCode;
        if (!std::isfinite(step_)) step_ = 0.0;  // a span beyond the double range: keep the lowest only
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double v = i < values.size() ? values[i] : std::numeric_limits<double>::quiet_NaN();
        if (!std::isfinite(v)) {
            codes_[i] = kNoValue;
        } else if (step_ == 0.0) {
            // A flat curve has a step of zero, which the division below could not take; code 0
            // gives back the base.
            codes_[i] = 0;
        } else {
            // For values from 2 to 10 the step is 8 / 65534, so 6 becomes code 32767. The clamp
            // keeps rounding away from kNoValue.
            const double c = std::round((v - base_) / step_);
            codes_[i] = static_cast<std::uint16_t>(std::clamp(c, 0.0, double(kTopCode)));
        }
    }
}

std::optional<double> PackedCurve::value(std::size_t i) const {
    if (codes_[i] == kNoValue) return std::nullopt;
    return base_ + step_ * codes_[i];
}

void reduceToColumns(std::span<const std::int32_t> columns, std::span<const std::uint16_t> codes,
                     std::vector<ColumnVertex>& out) {
    struct Group {
        std::int32_t column = 0;
        std::size_t first = 0, low = 0, high = 0, last = 0;
    };
    const std::size_t n = std::min(columns.size(), codes.size());
    bool open = false;
    Group g;
    auto emit = [&](std::size_t i) { out.push_back({columns[i], codes[i]}); };
    // Emits up to four points by index, skipping those that coincide. Codes 10, 40, 25, 3, 20 in
    // one column leave 10, 40, 3, 20: the high comes before the low because its index is smaller.
    auto flush = [&] {
        if (!open) return;
        emit(g.first);
        const std::size_t a = std::min(g.low, g.high), b = std::max(g.low, g.high);
        if (a != g.first && a != g.last) emit(a);
        if (b != a && b != g.first && b != g.last) emit(b);
        if (g.last != g.first) emit(g.last);
        open = false;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t c = codes[i];
        if (c == PackedCurve::kNoValue) {
            flush();
            // A run of missing points leaves a single break, and none at the start of an empty
            // out. The column 0 is only a filler.
            if (!out.empty() && out.back().code != PackedCurve::kNoValue)
                out.push_back({0, PackedCurve::kNoValue});
            continue;
        }
        if (open && columns[i] == g.column) {
            if (c < codes[g.low]) g.low = i;
            if (c > codes[g.high]) g.high = i;
            g.last = i;
            continue;
        }
        flush();
        g = Group{columns[i], i, i, i, i};
        open = true;
    }
    flush();
}

}  // namespace Lumedra
