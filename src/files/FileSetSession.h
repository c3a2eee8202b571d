#pragma once
// The running file set of the station: switching on names a new set after
// the moment of the switch and writes its headers; each saved measurement is
// counted, gets its result row in the C file and its four measurement rows.
// A measurement is in all five files or in none: when its measurement rows
// cannot be written, its result row is taken back, and so is its count, so
// that the counter says how many measurements the set holds. A refused
// result row alone leaves the measurement rows standing: the spectra are the
// measurement, the C file only lacks its line.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "files/DataFileSet.h"

namespace Lumedra {

// Where the rows go, as the save folder stands at the write.
struct FileSetPlace {
    DataFileSink& sink;
    std::string folder;
};

class FileSetSession {
public:
    // Switching on: the counter starts again at 0. The returned texts are
    // the reasons of the files that failed, in order (as for every write).
    std::vector<std::string> begin(const FileSetPlace& place, const LocalDateTime& now,
                                   const FileSetHeader& header, std::span<const double> axis);
    // Switching off: no file is touched; the counter keeps its value.
    void end();

    // Saving is on; rows are written only while it is.
    bool saving() const { return saving_; }
    // Measurements written to the set: the number of the last row.
    std::int32_t counter() const { return counter_; }
    // "yyyyMMddHHmmss.csv", empty while saving is off.
    const std::string& name() const { return name_; }

    // The result display counts a saved measurement before its result row
    // (the rows carry its number); the count is taken back when the
    // measurement rows cannot be written.
    void countMeasurement() {
        ++counter_;
        counted_ = true;
    }
    // The last write of the set (headers, or the rows of a measurement) lost
    // something; cleared by the next write that goes through whole.
    bool failing() const { return failing_; }
    // The measurement rows of the last measurement went in (its number is the counter's).
    bool lastMeasurementWritten() const { return lastWritten_; }
    // The lead's counter is the set's.
    std::vector<std::string> appendResult(const FileSetPlace& place, RowLead lead);
    std::vector<std::string> appendMeasurement(const FileSetPlace& place, RowLead lead,
                                               const MeasurementSpectra& spectra);

private:
    FileSetWriter writerAt(const FileSetPlace& place) const;

    bool saving_ = false;
    std::string name_;
    std::int32_t counter_ = 0;
    // The header lines, for a file of the set that has to be begun again.
    std::shared_ptr<const FileSetHeaders> headers_;
    // Bytes of the result row just written, until its measurement rows are.
    std::size_t pendingResultRow_ = 0;
    // The measurement under way was counted and its result row refused.
    bool counted_ = false, resultRefused_ = false;
    bool failing_ = false;
    bool lastWritten_ = false;
};

}  // namespace Lumedra
