#pragma once
// Readers of the spectrum files: a row of the S layout (14 leading cells,
// then one whole number per channel) as the white and dark references and
// the reading back take it, and the wavelength-axis file (one wavelength per
// line). They work on a file read once (TextLines), never read or write past
// the arrays handed in, and give a one-line reason on failure.

#include <span>
#include <string>

#include "base/SpectrumLayout.h"
#include "files/TextLines.h"

namespace Lumedra {

enum class ReadStatus {
    Ok,
    TooFewLines,  // the wanted line is not in the file: no message
    Failed,       // message says why
};

struct ReadOutcome {
    ReadStatus status = ReadStatus::Ok;
    std::string message;
    // A row read whole that goes on past its last channel (its extra cells
    // are not looked at).
    bool cellsBeyond = false;
    bool ok() const { return status == ReadStatus::Ok; }
};

// Line `lineIndex` (over the non-empty lines) into values[0 .. channels-1].
// Cells 14 .. 13+channels are parsed in ascending order and stored at once, so
// on a failure the slots before it hold the new values and the rest keep
// theirs. Cells before 14 and after the last channel are not looked at.
ReadOutcome readSpectrumRow(const TextLines& file, int lineIndex, int channels, std::span<int> values);

// The whole reading of one row from a path, as the station's row reader does
// it (the file read, then the row).
ReadOutcome readSpectrumRowFromFile(const std::string& path, int lineIndex, int channels,
                                    std::span<int> values);

// The wavelength-axis file into axis[0 .. channels-1]: those slots are zeroed
// first; with fewer than `channels` lines the result is TooFewLines and the
// axis stays all zero; a line that is not a number stops the reading with the
// slots before it filled.
ReadOutcome readWavelengthAxis(const TextLines& file, int channels, std::span<double> axis);

}  // namespace Lumedra
