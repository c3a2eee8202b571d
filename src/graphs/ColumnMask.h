#pragma once
// Which pixels of a plot a history of curves covers, one bit each, kept
// column by column. All curves of a history share one colour, so these bits
// are all its drawing needs; a curve is traced into them as one vertical run
// per pixel column, and a run costs a few word operations however long it is,
// so a history of thousands of curves is drawn anew within a frame or two.

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "graphs/PackedCurve.h"

namespace Lumedra {

class ColumnMask {
public:
    // width x height pixels, all clear.
    void reset(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Sets rows top to bottom (inclusive) of column x; all inside the mask.
    void setRun(int x, int top, int bottom) {
        std::uint64_t* column = bits_.data() + static_cast<std::size_t>(x) * words_;
        const int first = top >> 6, last = bottom >> 6;
        const std::uint64_t all = ~std::uint64_t{0};
        const std::uint64_t head = all << (top & 63), tail = all >> (63 - (bottom & 63));
        // Without a branch on whether the run crosses a word: short runs of any
        // height come in no order.
        const bool oneWord = first == last;
        column[first] |= head & (oneWord ? tail : all);
        column[last] |= tail & (oneWord ? head : all);
        for (int w = first + 1; w < last; ++w) column[w] = all;
    }
    bool test(int x, int y) const {
        return (bits_[static_cast<std::size_t>(x) * words_ + (y >> 6)] >> (y & 63)) & 1;
    }
    // Adds the pixels of a mask of the same size.
    void merge(const ColumnMask& other);

    // Sets the pixels that drawPolyline sets for this curve: a line through
    // the points (columns[i], rows.row(codes[i])), parted where a code is
    // kNoValue, cut at the mask's edges.
    void addCurve(std::span<const std::int32_t> columns, std::span<const std::uint16_t> codes,
                  const CodeRows& rows);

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

    void rowsOf(std::span<const std::uint16_t> codes, const CodeRows& rows);
    // Puts the runs gathered from column spanFrom_ to `to` into the mask.
    void flushSpans(int to);

    int width_ = 0, height_ = 0, words_ = 0;  // words_: 64-bit words per column
    std::vector<std::uint64_t> bits_;
    // The run of each column a curve being added covers, from spanFrom_ on (-1: none).
    std::vector<int> top_, bottom_;
    std::vector<std::int32_t> rows_;  // of the curve being added
    int spanFrom_ = -1;
};

}  // namespace Lumedra
