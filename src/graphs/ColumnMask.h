#pragma once
// Which pixels of a plot a history of curves covers, one bit each, kept
// column by column. All curves of a history share one colour, so these bits
// are all its drawing needs. Where a curve goes on from column to column
// inside the plot, each column it crosses takes one vertical run, worked out
// from the rows of its points alone, and a run costs a few word operations
// however long it is: a history of ten thousand curves is drawn anew within a
// few frames.

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "graphs/PackedCurve.h"

namespace Lumedra {

// Where the points of one wavelength axis fall on a mask of one width: the
// stretches along which each point lies in the column of the one before or in
// the next, all inside the mask. Worked out once per axis and scale, for every
// curve over that axis.
class ColumnStretches {
public:
    ColumnStretches(std::span<const std::int32_t> columns, int width);

    struct Stretch {
        std::size_t from, to;  // points [from, to), at least two
        std::int32_t column;   // the column of point `from`
        std::size_t starts;    // where the first point of each column lies in firstPoints()
        bool atMostTwoPerColumn;
    };
    const std::vector<Stretch>& stretches() const { return stretches_; }
    // For each column of a stretch, its first point; the stretch's `to` after its last.
    const std::vector<std::size_t>& firstPoints() const { return firstPoints_; }
    std::span<const std::int32_t> columns() const { return columns_; }

private:
    std::span<const std::int32_t> columns_;
    std::vector<Stretch> stretches_;
    std::vector<std::size_t> firstPoints_;
};

class ColumnMask {
public:
    // width x height pixels, all clear.
    void reset(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Sets rows top to bottom (inclusive) of column x; all inside the mask.
    void setRun(int x, int top, int bottom) {
        const int length = bottom - top + 1;
        if (length <= kShortRun) {
            // One unaligned word from the run's first byte: the bits of a
            // column lie in rows order in its bytes, and those past the run,
            // here or in the next column, are left as they are.
            unsigned char* at =
                reinterpret_cast<unsigned char*>(bits_.data() + static_cast<std::size_t>(x) * words_) +
                (top >> 3);
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            word |= (~std::uint64_t{0} >> (64 - length)) << (top & 7);
            std::memcpy(at, &word, sizeof word);
            return;
        }
        std::uint64_t* column = bits_.data() + static_cast<std::size_t>(x) * words_;
        const int first = top >> 6, last = bottom >> 6;
        const std::uint64_t all = ~std::uint64_t{0}, head = all << (top & 63),
                            tail = all >> (63 - (bottom & 63));
        if (first == last) {
            column[first] |= head & tail;
            return;
        }
        column[first] |= head;
        for (int w = first + 1; w < last; ++w) column[w] = all;
        column[last] |= tail;
    }
    bool test(int x, int y) const {
        return (bits_[static_cast<std::size_t>(x) * words_ + (y >> 6)] >> (y & 63)) & 1;
    }
    // Adds the pixels of a mask of the same size.
    void merge(const ColumnMask& other);

    // Sets the pixels that drawPolyline sets for this curve: a line through
    // the points (columns[i], rows.row(codes[i])), parted where a code is
    // kNoValue, cut at the mask's edges. `stretches` are those of the columns
    // on a mask of this width.
    void addCurve(const ColumnStretches& stretches, std::span<const std::uint16_t> codes,
                  const CodeRows& rows);
    void addCurve(std::span<const std::int32_t> columns, std::span<const std::uint16_t> codes,
                  const CodeRows& rows) {
        addCurve(ColumnStretches(columns, width_), codes, rows);
    }

    // Whether curves may be worked out eight points at a time where the
    // processor can (the default); without, four at a time (SSE2) and singly,
    // as on a processor without AVX2. True when the eight-wide path is now in use.
    static bool allowEightWide(bool allowed);

    // Calls set(x, y) for every pixel set, column by column.
    template <class Set>
    void forEachSet(Set&& set) const {
        for (int x = 0; x < width_; ++x) {
            const std::uint64_t* column = bits_.data() + static_cast<std::size_t>(x) * words_;
            for (int w = 0; w < words_; ++w)
                for (std::uint64_t bits = column[w]; bits; bits &= bits - 1)
                    set(x, w * 64 + std::countr_zero(bits));
        }
    }

private:
    class Runs;
    static_assert(std::endian::native == std::endian::little, "a column's bits are read a byte at a time");
    static constexpr int kShortRun = 57;  // rows a run may have to go in with one word from any row

    // CodeRows::row of every code into rows_; false when a point is off the mask or has no value.
    bool rowsOf(std::span<const std::uint16_t> codes, const CodeRows& rows);
    bool onMask(std::size_t i, std::span<const std::uint16_t> codes) const {
        return codes[i] != PackedCurve::kNoValue &&
               static_cast<unsigned>(rows_[i]) < static_cast<unsigned>(height_);
    }
    // top_ and bottom_ of points [from, to), every one of them on the mask, each next to the one before.
    void pointRuns(std::size_t from, std::size_t to);
    // The runs of points [from, to) of a stretch, every one of them on the mask.
    void stretchRuns(const ColumnStretches& all, const ColumnStretches::Stretch& s, std::size_t from,
                     std::size_t to);

    int width_ = 0, height_ = 0, words_ = 0;  // words_: 64-bit words per column
    std::vector<std::uint64_t> bits_;
    // Of the curve being added: the row of each point, and the rows its line
    // covers in the point's column, within a stretch.
    std::vector<std::int32_t> rows_, top_, bottom_;
};

}  // namespace Lumedra
