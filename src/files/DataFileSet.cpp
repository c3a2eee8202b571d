/*
 * Builds the CSV files of a measurement set as CP932 bytes and appends them through the sink. The
 * files share one name and differ in prefix. writeHeaders comes first and keeps the header bytes,
 * appendMeasurement then adds a row to each spectrum file, and appendResult adds the matching row
 * to the C file. Lead cells are converted before the numbers are appended, so the long runs of
 * digits need no conversion. Failures are collected as messages, and a partly written measurement
 * is taken back.
 */
#include "files/DataFileSet.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/NumberFormat.h"
#include "base/SpectrumLayout.h"
#include "base/TextEncoding.h"
#include "base/VectorState.h"

namespace Lumedra {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The first header line of the S, A, D1_, D2_ and C files.
std::string identificationLine(DataFile file, const FileSetHeader& h) {
    std::string line = "Tavrilo," + h.dateTime + ",";
    const char* kind = nullptr;
    switch (file) {
        // The counts file ends its line after the date; the smoothing and segment settings are
        // written for the other four only.
        case DataFile::S:
            return line;
        case DataFile::A:
            kind = "吸光度,";
            break;
        case DataFile::D1:
            kind = "一次微分,";
            break;
        case DataFile::D2:
            kind = "二次微分,";
            break;
        case DataFile::C:
            kind = h.firstDerivative ? "一次微分," : "二次微分,";
            break;
    }
    return line + kind + "スムージング：," + h.smoothing + ",セグメント：," + h.segment + ",";
}

// An estimate that is not there (not a number) stays an empty cell: a
// spreadsheet sees no number, and the row keeps its cells.
void appendEstimateCell(std::string& out, double estimate, int decimals) {
    if (std::isfinite(estimate)) out += formatFixed(estimate, decimals);
}

void beginRow(std::string& out, std::string_view lead) {
    settleVectorState();  // a row is thousands of library calls
    out += lead;
}

// The row's cells written in place: room for the longest form of each is
// made first, the rest cut off after.
template <typename T, typename Write>
void appendValues(std::string& out, std::span<const T> values, std::size_t maxChars, Write write) {
    // Three ints first get 3 * 12 = 36 characters; "1,22,333" uses 8 and the rest is cut. The
    // write function must stay within maxChars and return the end of what it wrote. The pointers
    // hold because the string is not resized in between.
    const std::size_t start = out.size();
    out.resize(start + values.size() * (maxChars + 1));
    char* const begin = out.data();
    char* p = begin + start;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) *p++ = ',';
        p = write(p, values[i]);
    }
    out.resize(static_cast<std::size_t>(p - begin));
}

void appendValues(std::string& out, std::span<const int> values) {
    constexpr std::size_t kMaxIntChars = 11;  // "-2147483648"
    appendValues(out, values, kMaxIntChars,
                 [](char* p, int value) { return std::to_chars(p, p + kMaxIntChars, value).ptr; });
}

void appendValues(std::string& out, std::span<const double> values) {
    // kGeneralRoom has to cover the longest text writeGeneral can produce, or the writing would
    // run past the reserved room.
    appendValues(out, values, kGeneralRoom, writeGeneral);
}

}  // namespace

const char* dataFilePrefix(DataFile file) {
    switch (file) {
        case DataFile::S:
            return "S";
        case DataFile::A:
            return "A";
        case DataFile::D1:
            return "D1_";
        case DataFile::D2:
            return "D2_";
        case DataFile::C:
            return "C";
    }
    return "";
}

std::string fileSetName(const LocalDateTime& t) {
    char buf[32];
    // Fixed-width, zero-padded fields make the names sort in order of time.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d.csv", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

std::string headerDateTime(const LocalDateTime& t) {
    char buf[40];
    // The hour is not padded here, unlike in the file name: 9:05:07, not 09:05:07.
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

std::string wavelengthLine(std::span<const double> axis) {
    // One comma per leading cell puts the first wavelength above the first value. leadCells writes
    // four cells and one per frame estimate, so kLeadingCells has to equal that sum for the
    // columns to line up.
    std::string line(static_cast<std::size_t>(kLeadingCells), ',');
    appendValues(line, axis);
    return line;
}

std::string headerBytes(DataFile file, const FileSetHeader& header, std::span<const double> axis) {
    std::string text = identificationLine(file, header);
    text += kLineEnd;
    if (file != DataFile::C) {
        text += wavelengthLine(axis);
        text += kLineEnd;
        return utf8ToCp932(text);
    }
    // The C file has no wavelength axis. An empty line, the intercept, six coefficient and
    // wavelength pairs and another empty line stand between its identification and its rows.
    text += kLineEnd;
    text += "切片：," + header.intercept + ",";
    text += kLineEnd;
    for (std::size_t k = 0; k < 6; ++k) {
        const std::string n = std::to_string(k + 1);
        text += "係数(" + n + ")：," + header.coefficients[k] + ",波長(" + n + ")：," +
                header.wavelengths[k] + ",";
        text += kLineEnd;
    }
    text += kLineEnd;
    return utf8ToCp932(text);
}

std::string safeCellText(const std::string& text) {
    // A comma would start a new cell and a line break a new row, so they become a full-width comma
    // and a space; "\r\n" gives two spaces. The replacement is UTF-8, so this has to run before
    // the conversion to CP932.
    if (text.find_first_of(",\r\n") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == ',')
            out += "，";
        else if (c == '\r' || c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

// Every cell ends with a comma, the last included, so the channel values can follow directly.
// Estimates have four decimals here and two in the result row.
std::string leadCells(const RowLead& lead) {
    std::string out = formatInt(lead.counter);
    out += ',';
    out += utf8ToCp932(safeCellText(lead.cell2));
    out += ',';
    out += utf8ToCp932(safeCellText(lead.letter));
    out += ',';
    appendEstimateCell(out, lead.estimate, 4);
    out += ',';
    for (double v : lead.frameEstimates) {
        appendEstimateCell(out, v, 4);
        out += ',';
    }
    return out;
}

void appendMeasurementRow(std::string& out, std::string_view lead, std::span<const int> counts) {
    beginRow(out, lead);
    appendValues(out, counts);
    out += kLineEnd;
}

void appendMeasurementRow(std::string& out, std::string_view lead, std::span<const double> values) {
    beginRow(out, lead);
    appendValues(out, values);
    out += kLineEnd;
}

void appendBlankMeasurementRow(std::string& out, std::string_view lead, std::size_t channels) {
    beginRow(out, lead);
    // Matches the n - 1 commas that appendValues puts between n values, so 4 channels give 3. The
    // test keeps 0 - 1 from wrapping round to a huge unsigned count.
    if (channels > 0) out.append(channels - 1, ',');
    out += kLineEnd;
}

std::string resultRowBytes(const RowLead& lead) {
    std::string out = formatInt(lead.counter) + "," + utf8ToCp932(safeCellText(lead.cell2)) + "," +
                      utf8ToCp932(safeCellText(lead.letter)) + ",";
    appendEstimateCell(out, lead.estimate, 2);
    out += ',';
    for (double v : lead.frameEstimates) {
        appendEstimateCell(out, v, 2);
        out += ',';
    }
    out += kLineEnd;
    return out;
}

void appendSpectrumRow(std::string& out, std::string_view lead, std::span<const double> values,
                       const MeasurementSpectra& spectra) {
    // Without an evaluation the row keeps its lead and as many empty cells as there are counts, so
    // it stays as wide as the row in the S file.
    if (spectra.evaluated)
        appendMeasurementRow(out, lead, values);
    else
        appendBlankMeasurementRow(out, lead, spectra.counts.size());
}

std::string FileSetWriter::path(DataFile file) const {
    return joinFolder(folder_, dataFilePrefix(file) + name_);
}

std::optional<std::string> FileSetWriter::write(const std::string& where, std::string_view bytes) {
    // Text without its CP932 form would be a file no reader here can read.
    if (!cp932Available()) return std::string(kCp932Missing) + ": '" + where + "'";
    return sink_.append(where, bytes);
}

std::size_t FileSetWriter::append(DataFile file, std::string& row, std::vector<std::string>& failures) {
    const std::string where = path(file);
    // A file that does not exist yet gets its header in the same write as the row. Because the
    // header becomes part of row, the size returned below covers both, and taking the row back
    // removes the header with it. Before writeHeaders has run, the row goes out alone.
    if (headers_ && !sink_.exists(where)) row.insert(0, (*headers_)[static_cast<std::size_t>(file)]);
    if (auto error = write(where, row)) {
        failures.push_back(*error);
        // Zero tells appendMeasurement that this file has nothing to take back.
        return 0;
    }
    return row.size();
}

std::vector<std::string> FileSetWriter::writeHeaders(const FileSetHeader& header,
                                                     std::span<const double> axis) {
    auto headers = std::make_shared<FileSetHeaders>();
    for (DataFile file : kAllDataFiles)
        (*headers)[static_cast<std::size_t>(file)] = headerBytes(file, header, axis);
    // Kept before the first write, so a file whose header could not be written can still receive
    // it with its first row.
    headers_ = headers;
    std::vector<std::string> failures;
    for (DataFile file : kAllDataFiles)
        if (auto error = write(path(file), (*headers)[static_cast<std::size_t>(file)]))
            failures.push_back(*error);
    return failures;
}

std::vector<std::string> FileSetWriter::appendMeasurement(const RowLead& lead,
                                                          const MeasurementSpectra& spectra) {
    std::vector<std::string> failures;
    std::array<std::size_t, kSpectrumFiles.size()> written{};
    // Converted once and shared by the rows of all the spectrum files.
    const std::string cells = leadCells(lead);
    for (std::size_t k = 0; k < kSpectrumFiles.size(); ++k) {
        const DataFile file = kSpectrumFiles[k];
        // row_ is a member, so its buffer can be reused from file to file; it must be emptied
        // first because the row functions only append.
        row_.clear();
        switch (file) {
            case DataFile::S:
                appendMeasurementRow(row_, cells, spectra.counts);
                break;
            case DataFile::A:
                appendSpectrumRow(row_, cells, spectra.absorbance, spectra);
                break;
            case DataFile::D1:
                appendSpectrumRow(row_, cells, spectra.first, spectra);
                break;
            case DataFile::D2:
                appendSpectrumRow(row_, cells, spectra.second, spectra);
                break;
            // Rows of the C file come from appendResult.
            case DataFile::C:
                break;
        }
        written[k] = append(file, row_, failures);
    }
    // All or nothing: if D1 fails, the rows already in S, A and D2 are taken back, so the same row
    // number means the same measurement in each file. The loop above does not stop at a failure,
    // so every failing file is reported.
    if (!failures.empty())
        for (std::size_t k = 0; k < kSpectrumFiles.size(); ++k)
            if (written[k] > 0) takeBack(kSpectrumFiles[k], written[k]);
    return failures;
}

void FileSetWriter::takeBack(DataFile file, std::size_t bytes) { sink_.takeBack(path(file), bytes); }

// Independent of appendMeasurement: a failed spectrum row does not hold this one back, so the
// caller decides whether to write it.
std::vector<std::string> FileSetWriter::appendResult(const RowLead& lead) {
    std::vector<std::string> failures;
    std::string row = resultRowBytes(lead);
    append(DataFile::C, row, failures);
    return failures;
}

}  // namespace Lumedra
