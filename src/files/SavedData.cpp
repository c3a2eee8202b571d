/*
 * Takes the wavelength axis from the second non-empty line of a saved file and hands out the
 * measurement rows after it. open and openBytes both fill file_ and then run readWavelengthLine,
 * which sets axis_, so one of them must succeed before readRow or rowCell is of use. rebuildAxis
 * turns the saved pair back into channel wavelengths.
 */
#include "files/SavedData.h"

#include <algorithm>
#include <cmath>

#include "base/NumberFormat.h"
#include "base/SpectrumLayout.h"
#include "base/TextEncoding.h"
#include "base/Wording.h"

namespace Lumedra {
namespace {

constexpr std::size_t kWavelengthLine = 1;

}  // namespace

// The inner trunc drops the fraction before the division: 1098.2 becomes 1108, then 110 tens,
// giving 1100, while an exact 1100 becomes 1109 and stays 1100.
double waveUpperFromLastAxisValue(double last) {
    return std::trunc(std::trunc(last + 9.999999) / 10.0) * 10.0;
}

WavelengthRange rebuildAxis(const SavedAxis& saved, int channels, std::span<double> axis) {
    WavelengthRange range{saved.lower, 0.0, saved.unit};
    fillUniformAxis(range, channels, axis);
    // Without the max a negative count would turn into a huge size_t. With no usable slot the
    // upper end is derived from saved.lower.
    const auto last = std::min<std::size_t>(static_cast<std::size_t>(std::max(channels, 0)), axis.size());
    range.upper = waveUpperFromLastAxisValue(last > 0 ? axis[last - 1] : saved.lower);
    return range;
}

std::optional<std::string> SavedDataFile::open(const std::string& path) {
    // Cleared before loading, so that a failed open leaves a zero axis and not that of the file
    // before.
    axis_ = {};
    if (auto error = loadTextLines(path, file_)) return error;
    return readWavelengthLine();
}

std::optional<std::string> SavedDataFile::openBytes(const std::string& path, std::string bytes) {
    axis_ = {};
    file_.assign(path, decodeFileText(std::move(bytes)));
    return readWavelengthLine();
}

std::optional<std::string> SavedDataFile::readWavelengthLine() {
    const std::string& path = file_.path;
    if (file_.lines.size() <= kWavelengthLine) return say(Say::NoWavelengthLine, {path});
    const std::string_view line = file_.lines[kWavelengthLine];
    std::array<std::string_view, 2> cells;
    std::size_t pos = 0;
    int cell = 0;
    // Afterwards cell is the number of cells found, up to the two wanted. The last cell of a line
    // leaves pos one past the size; a trailing comma leaves it at the size and so yields one more,
    // empty cell.
    for (; cell < kLeadingCells + 2 && pos <= line.size(); ++cell) {
        const std::size_t comma = line.find(',', pos);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        if (cell >= kLeadingCells)
            cells[static_cast<std::size_t>(cell - kLeadingCells)] = line.substr(pos, end - pos);
        pos = end + 1;
    }
    const std::string where =
        say(Say::FileLine, {path, std::to_string(file_.fileLineNumber(kWavelengthLine))});
    if (cell < kLeadingCells + 2) return say(Say::WavelengthCellsShort, {where, std::to_string(cell)});
    const auto lower = parseDouble(cells[0]);
    const auto second = parseDouble(cells[1]);
    if (!lower) return say(Say::CellNotNumber, {where, "15", quoteForMessage(cells[0])});
    if (!second) return say(Say::CellNotNumber, {where, "16", quoteForMessage(cells[1])});
    axis_ = {*lower, *second - *lower};
    return std::nullopt;
}

ReadOutcome SavedDataFile::readRow(int index, int channels, std::span<int> values) const {
    return readSpectrumRow(file_, kFirstSavedRowLine + index, channels, values);
}

std::string_view SavedDataFile::rowCell(int index, int cell) const {
    const auto line = static_cast<std::size_t>(kFirstSavedRowLine + index);
    // An index of -1 would otherwise reach the wavelength line. The view returned points into
    // file_ and lasts until the next open.
    if (index < 0 || cell < 0 || line >= file_.lines.size()) return {};
    std::string_view rest = file_.lines[line];
    for (int c = 0; c < cell; ++c) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) return {};
        rest.remove_prefix(comma + 1);
    }
    return rest.substr(0, rest.find(','));
}

}  // namespace Lumedra
