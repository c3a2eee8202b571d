#pragma once
// Curves as a chart keeps them: the horizontal positions are shared by every
// curve drawn over the same wavelength axis, and each curve holds its values
// in two bytes per point, scaled between its own lowest and highest value.
// A history of thousands of 2,048-point spectra stays small this way.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Lumedra {

// Horizontal positions shared by the curves drawn over one wavelength axis.
class CurveAxis {
public:
    // gapX: position of the leading point without value that parts a curve
    // from the previous one in the same series; none for a plain polyline.
    CurveAxis(std::optional<double> gapX, std::vector<double> x) : gapX_(gapX), x_(std::move(x)) {}

    std::optional<double> gapX() const { return gapX_; }
    const std::vector<double>& x() const { return x_; }
    bool sameAs(std::optional<double> gapX, const std::vector<double>& x) const {
        return gapX_ == gapX && x_ == x;
    }

    // Pixel column of every point for one horizontal scale: floor((x - origin)
    // * pixelsPerUnit), kept far outside the plot where it falls there. The
    // last scale asked for is remembered, since all curves of a chart share it.
    const std::vector<std::int32_t>& columns(double origin, double pixelsPerUnit) const;

    std::size_t bytes() const {
        return sizeof(CurveAxis) + x_.capacity() * sizeof(double) +
               columns_.capacity() * sizeof(std::int32_t);
    }

private:
    std::optional<double> gapX_;
    std::vector<double> x_;
    mutable double cachedOrigin_ = 0.0, cachedScale_ = 0.0;
    mutable std::vector<std::int32_t> columns_;
};

using CurveAxisPtr = std::shared_ptr<const CurveAxis>;

class PackedCurve {
public:
    static constexpr std::uint16_t kNoValue = 0xFFFF;  // a point without value (not finite)
    static constexpr std::uint16_t kTopCode = 0xFFFE;  // the curve's highest value

    // values: one per position of the axis.
    PackedCurve(CurveAxisPtr axis, std::span<const double> values);

    const CurveAxis& axis() const { return *axis_; }
    const CurveAxisPtr& sharedAxis() const { return axis_; }
    std::size_t size() const { return axis_->x().size(); }
    std::span<const std::uint16_t> codes() const { return {codes_.get(), size()}; }
    // value = base + step * code, within step / 2 of the value given.
    double base() const { return base_; }
    double step() const { return step_; }
    std::optional<double> value(std::size_t i) const;
    // Memory this curve holds of its own (the shared axis not counted).
    std::size_t bytes() const { return sizeof(PackedCurve) + size() * sizeof(std::uint16_t); }

private:
    CurveAxisPtr axis_;
    std::unique_ptr<std::uint16_t[]> codes_;
    double base_ = 0.0, step_ = 0.0;
};

// The pixel row of a curve's codes on a plot: floor(atZero + perCode * code),
// kept far outside the plot where it falls there, so a line that leaves the
// plot keeps its slope.
struct CodeRows {
    double atZero, perCode;
    std::int32_t row(std::uint16_t code) const {
        constexpr double kLimit = 1e5;
        // Limited first, so that truncation is safe and floor a compare away
        // (a call to floor would cost as much as the rest of a point).
        const double v = atZero + perCode * code;
        const double low = v < -kLimit ? -kLimit : v;  // written so as to compile to min and max
        const double r = low > kLimit ? kLimit : low;
        const auto truncated = static_cast<std::int32_t>(r);
        return truncated - (r < truncated ? 1 : 0);
    }
};

// One corner of the line a curve leaves on screen: a pixel column and the
// curve's code there. A vertex with code kNoValue breaks the line.
struct ColumnVertex {
    std::int32_t column;
    std::uint16_t code;
};

// Reduces a curve to what a one-pixel line shows: per pixel column the first,
// lowest, highest and last point, in their order along the curve, so a curve
// of any length costs at most four corners per column. Appends to out.
void reduceToColumns(std::span<const std::int32_t> columns, std::span<const std::uint16_t> codes,
                     std::vector<ColumnVertex>& out);

}  // namespace Lumedra
