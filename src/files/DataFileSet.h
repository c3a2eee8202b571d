#pragma once
// The measurement file set: five CSV files sharing one timestamp name
// ("S", "A", "D1_", "D2_", "C" + "yyyyMMddHHmmss.csv") in the save folder,
// CP932 text with CR LF line ends, always appended to. The S, A, D1_ and D2_
// files get one measurement row per saved measurement, the C file one result
// row. Rows and headers are built here as bytes; writing goes through a
// DataFileSink.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/StationClock.h"
#include "files/FileAccess.h"

namespace Lumedra {

enum class DataFile { S, A, D1, D2, C };
inline constexpr std::array<DataFile, 4> kSpectrumFiles{DataFile::S, DataFile::A, DataFile::D1, DataFile::D2};
inline constexpr std::array<DataFile, 5> kAllDataFiles{DataFile::S, DataFile::A, DataFile::D1, DataFile::D2,
                                                       DataFile::C};

const char* dataFilePrefix(DataFile file);

// "yyyyMMddHHmmss.csv".
std::string fileSetName(const LocalDateTime& t);
// The general date-and-time form of the headers: short date and long time of
// a Japanese system, "yyyy/MM/dd H:mm:ss".
std::string headerDateTime(const LocalDateTime& t);

// What the headers record, as the fields stand at the switch (UTF-8 texts).
struct FileSetHeader {
    std::string dateTime;
    std::string smoothing;  // txtSmo
    std::string segment;    // txtSeg
    bool firstDerivative = true;
    std::string intercept;
    std::array<std::string, 6> coefficients;
    std::array<std::string, 6> wavelengths;
};

// The header lines of one file, CP932 bytes with CR LF.
std::string headerBytes(DataFile file, const FileSetHeader& header, std::span<const double> axis);
// The header bytes of the five files of a set (indexed by DataFile), kept for
// the set's life: a file that has gone missing is begun again with them.
using FileSetHeaders = std::array<std::string, kAllDataFiles.size()>;
// 14 empty cells, then the axis values in general form.
std::string wavelengthLine(std::span<const double> axis);

// The 14 leading cells shared by the four measurement rows of one measurement.
struct RowLead {
    std::int32_t counter = 0;
    std::string cell2;      // barcode text or a single blank (UTF-8)
    std::string letter;     // judgement text (UTF-8)
    double estimate = 0.0;  // not a number: no estimate, an empty cell
    std::array<double, 10> frameEstimates{};
};

// A cell text that cannot break the row: "," would start a new cell and a
// line break a new row, so they become the full-width "，" and a blank.
std::string safeCellText(const std::string& text);

// The 14 leading cells of a measurement row, each followed by ",": built
// once per measurement for its four rows (`lead` below).
std::string leadCells(const RowLead& lead);

// A measurement row, ended by CR LF, appended to out.
void appendMeasurementRow(std::string& out, std::string_view lead, std::span<const int> counts);
void appendMeasurementRow(std::string& out, std::string_view lead, std::span<const double> values);
// A measurement row of a measurement without spectra: the leading cells,
// then `channels` empty cells.
void appendBlankMeasurementRow(std::string& out, std::string_view lead, std::size_t channels);
// Result row of the C file: counter, cell 2, letter, estimate and ten frame
// estimates in "0.00", every cell followed by ",".
std::string resultRowBytes(const RowLead& lead);

// The spectra of one measurement, CH_MAX values each.
struct MeasurementSpectra {
    std::span<const int> counts;         // PintDispVal
    std::span<const double> absorbance;  // ParAbs
    std::span<const double> first;       // ParAbs1st
    std::span<const double> second;      // ParAbs2nd
    // False when the measurement has no spectra of its own (no reference,
    // unusable widths): its A, D1_ and D2_ rows get empty cells.
    bool evaluated = true;
};
// The A, D1_ or D2_ row of one measurement.
void appendSpectrumRow(std::string& out, std::string_view lead, std::span<const double> values,
                       const MeasurementSpectra& spectra);

// One file set on disk. Every write opens, appends and closes; a failed file
// is reported. A measurement goes to all four spectrum files or to none: when
// one of them fails, the rows that went to the others are taken back. A row
// for a file that no longer exists (its folder was removed and made again)
// starts the new file with the set's header lines, so it reads back.
class FileSetWriter {
public:
    // headers: those of a set already begun (by an earlier writer of it).
    FileSetWriter(DataFileSink& sink, std::string folder, std::string name,
                  std::shared_ptr<const FileSetHeaders> headers = nullptr)
        : sink_(sink), folder_(std::move(folder)), name_(std::move(name)), headers_(std::move(headers)) {}

    std::string path(DataFile file) const;

    // The returned texts are the reasons of the files that failed, in order.
    // The headers are kept for the rows that follow (see headers()).
    std::vector<std::string> writeHeaders(const FileSetHeader& header, std::span<const double> axis);
    const std::shared_ptr<const FileSetHeaders>& headers() const { return headers_; }
    std::vector<std::string> appendMeasurement(const RowLead& lead, const MeasurementSpectra& spectra);
    std::vector<std::string> appendResult(const RowLead& lead);
    // Takes a row back out of a file (the result row of a measurement that
    // could not be saved whole).
    void takeBack(DataFile file, std::size_t bytes);

private:
    std::optional<std::string> write(const std::string& where, std::string_view bytes);
    // The bytes written, or 0 when the write failed.
    std::size_t append(DataFile file, std::string& row, std::vector<std::string>& failures);

    DataFileSink& sink_;
    std::string folder_;
    std::string name_;
    std::shared_ptr<const FileSetHeaders> headers_;
    std::string row_;  // reused row buffer
};

}  // namespace Lumedra
