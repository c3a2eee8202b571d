#pragma once
// Reading an S file back: the wavelength range from its wavelength line,
// then its measurement rows from line 2 on, the file read once.

#include <span>
#include <string>

#include "files/SpectrumReaders.h"
#include "files/TextLines.h"
#include "processing/WavelengthAxis.h"

namespace Lumedra {

// Lower end and channel spacing from cells 14 and 15 of the wavelength line.
struct SavedAxis {
    double lower = 0.0;
    double unit = 0.0;
};

// The upper end belonging to the last axis value: rounded up to a multiple
// of 10 by adding 9.999999 and cutting to whole tens.
double waveUpperFromLastAxisValue(double last);

// The uniform axis rebuilt from a saved file's lower end and spacing into
// axis[0 .. channels-1], and the range with the upper end it gives.
WavelengthRange rebuildAxis(const SavedAxis& saved, int channels, std::span<double> axis);

class SavedDataFile {
public:
    // Reads the file and its wavelength line. On failure a one-line reason.
    std::optional<std::string> open(const std::string& path);
    // The same on the file's bytes already read; `path` names it in messages.
    std::optional<std::string> openBytes(const std::string& path, std::string bytes);
    const SavedAxis& axis() const { return axis_; }
    const TextLines& text() const { return file_; }

    // Row `index` (0 the first measurement row) into values; the outcome is
    // TooFewLines past the last row and Failed at a malformed row.
    ReadOutcome readRow(int index, int channels, std::span<int> values) const;
    // Cell `cell` (0 the first) of row `index` as text; empty when missing.
    std::string_view rowCell(int index, int cell) const;

private:
    std::optional<std::string> readWavelengthLine();

    TextLines file_;
    SavedAxis axis_;
};

inline constexpr int kFirstSavedRowLine = 2;

}  // namespace Lumedra
