/*
 * Parses count rows and wavelength lists out of a TextLines into arrays the caller owns, and
 * reports the result as a ReadOutcome. The channel count is checked against the array before
 * anything is written, then the wanted lines against the file. Within a row a position steps from
 * comma to comma; plainCountAt takes short runs of digits and parseInt32 the remaining forms.
 * Failure messages name a line by its number in the file, which where works out from the index
 * over non-empty lines.
 */
#include "files/SpectrumReaders.h"

#include <algorithm>

#include "base/NumberFormat.h"
#include "base/VectorState.h"
#include "base/Wording.h"

namespace Lumedra {
namespace {

std::string where(const TextLines& file, int lineIndex) {
    return say(Say::FileLine,
               {file.path, std::to_string(file.fileLineNumber(static_cast<std::size_t>(lineIndex)))});
}

// Runs after parseInt32 has refused a cell, to choose the message: 3000000000 is out of range,
// 12.5 is not whole. Blanks around the number and one sign are accepted; a blank cell or a lone
// sign gives false.
bool looksLikeWholeNumber(std::string_view cell) {
    const auto first = cell.find_first_not_of(" \t");
    const auto last = cell.find_last_not_of(" \t");
    if (first == std::string_view::npos) return false;
    cell = cell.substr(first, last - first + 1);
    if (cell.front() == '+' || cell.front() == '-') cell.remove_prefix(1);
    return !cell.empty() &&
           std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The common cell, one to nine digits and nothing else, is read as it is
// scanned; everything else goes through the full integer syntax.
constexpr std::size_t kPlainDigits = 9;

struct PlainCount {
    std::size_t end = 0;  // where the cell ends; 0 when it is no plain count
    int value = 0;
};

// Nine digits reach at most 999999999, so value cannot overflow an int. A tenth digit, a sign, a
// blank or an empty cell gives end 0 and sends the caller to the slower path; a real match has an
// end of at least 1. For "12,7" at 0 the result is end 2 and value 12.
PlainCount plainCountAt(std::string_view line, std::size_t pos) {
    const std::size_t limit = std::min(line.size(), pos + kPlainDigits);
    PlainCount count;
    std::size_t at = pos;
    for (; at < limit && line[at] >= '0' && line[at] <= '9'; ++at)
        count.value = count.value * 10 + (line[at] - '0');
    if (at == pos || (at < line.size() && line[at] != ',')) return {};
    count.end = at;
    return count;
}

ReadOutcome failed(std::string message) { return {ReadStatus::Failed, std::move(message)}; }

std::optional<ReadOutcome> checkChannels(int channels, std::size_t capacity) {
    // The test for less than 1 comes first, so a negative count is not cast to a huge size_t.
    if (channels < 1 || static_cast<std::size_t>(channels) > capacity)
        return failed(say(Say::ChannelsUnusable, {std::to_string(channels), std::to_string(capacity)}));
    return std::nullopt;
}

}  // namespace

ReadOutcome readSpectrumRow(const TextLines& file, int lineIndex, int channels, std::span<int> values) {
    if (auto bad = checkChannels(channels, values.size())) return *bad;
    if (lineIndex < 0 || static_cast<std::size_t>(lineIndex) >= file.lines.size())
        return {ReadStatus::TooFewLines, {}};
    settleVectorState();  // thousands of cells searched and parsed
    const std::string_view line = file.lines[static_cast<std::size_t>(lineIndex)];
    const int needed = kLeadingCells + channels;
    std::size_t pos = 0;
    int cell = 0;
    // Skip the leading cells.
    for (; cell < kLeadingCells; ++cell) {
        const std::size_t comma = line.find(',', pos);
        // No comma after this cell means that the line ends with it and has cell + 1 cells:
        // "a,b,c" stops at cell 2 and reports 3.
        if (comma == std::string_view::npos) {
            return failed(say(Say::CellsShort,
                              {where(file, lineIndex), std::to_string(cell + 1), std::to_string(needed)}));
        }
        pos = comma + 1;
    }
    for (int ch = 0; ch < channels; ++ch, ++cell) {
        // The previous cell ended the line, so cell already equals the number of cells present. A
        // trailing comma leaves pos at the size instead: an empty cell, which goes on to
        // parseInt32.
        if (pos > line.size()) {
            return failed(
                say(Say::CellsShort, {where(file, lineIndex), std::to_string(cell), std::to_string(needed)}));
        }
        if (const PlainCount plain = plainCountAt(line, pos); plain.end != 0) {
            values[static_cast<std::size_t>(ch)] = plain.value;
            pos = plain.end + 1;
            continue;
        }
        const std::size_t comma = line.find(',', pos);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        const std::string_view text = line.substr(pos, end - pos);
        const auto value = parseInt32(text);
        if (!value) {
            const Say what = looksLikeWholeNumber(text) ? Say::CellOutOfRange : Say::CellNotWhole;
            return failed(
                say(what, {where(file, lineIndex), std::to_string(cell + 1), quoteForMessage(text)}));
        }
        values[static_cast<std::size_t>(ch)] = *value;
        pos = end + 1;
    }
    // Past the last channel's cell: a comma after it starts another one.
    return {ReadStatus::Ok, {}, pos <= line.size()};
}

ReadOutcome readSpectrumRowFromFile(const std::string& path, int lineIndex, int channels,
                                    std::span<int> values) {
    // The outcome owns its message, so nothing refers to this local file after the return.
    TextLines file;
    if (auto error = loadTextLines(path, file)) return failed(*error);
    return readSpectrumRow(file, lineIndex, channels, values);
}

ReadOutcome readWavelengthAxis(const TextLines& file, int channels, std::span<double> axis) {
    // Must come before the fill, which would otherwise write past a shorter axis.
    if (auto bad = checkChannels(channels, axis.size())) return *bad;
    std::fill_n(axis.begin(), channels, 0.0);
    if (file.lines.size() < static_cast<std::size_t>(channels)) return {ReadStatus::TooFewLines, {}};
    for (int i = 0; i < channels; ++i) {
        const std::string_view text = file.lines[static_cast<std::size_t>(i)];
        const auto value = parseDouble(text);
        if (!value) return failed(say(Say::LineNotNumber, {where(file, i), quoteForMessage(text)}));
        axis[static_cast<std::size_t>(i)] = *value;
    }
    return {};
}

}  // namespace Lumedra
