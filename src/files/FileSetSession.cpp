/*
 * Keeps the state of the running file set between writes and passes each write to a short-lived
 * FileSetWriter. For a counted measurement, countMeasurement comes first, then appendResult, then
 * appendMeasurement, which takes the result row and the count back if its own rows fail.
 */
#include "files/FileSetSession.h"

#include <utility>

namespace Lumedra {

FileSetWriter FileSetSession::writerAt(const FileSetPlace& place) const {
    return FileSetWriter(place.sink, place.folder, name_, headers_);
}

std::vector<std::string> FileSetSession::begin(const FileSetPlace& place, const LocalDateTime& now,
                                               const FileSetHeader& header, std::span<const double> axis) {
    saving_ = true;
    name_ = fileSetName(now);
    counter_ = 0;
    FileSetWriter writer = writerAt(place);
    auto failures = writer.writeHeaders(header, axis);
    // The writer ends with this call, so later writers get the headers from here.
    headers_ = writer.headers();
    failing_ = !failures.empty();
    return failures;
}

void FileSetSession::end() {
    saving_ = false;
    name_.clear();
}

std::vector<std::string> FileSetSession::appendResult(const FileSetPlace& place, RowLead lead) {
    pendingResultRow_ = 0;
    if (!saving_) return {};
    lead.counter = counter_;
    const auto failures = writerAt(place).appendResult(lead);
    resultRefused_ = !failures.empty();
    if (failures.empty()) pendingResultRow_ = resultRowBytes(lead).size();
    return failures;
}

std::vector<std::string> FileSetSession::appendMeasurement(const FileSetPlace& place, RowLead lead,
                                                           const MeasurementSpectra& spectra) {
    // Cleared before the saving check, so nothing carries over to the next measurement.
    const std::size_t resultRow = std::exchange(pendingResultRow_, 0);
    const bool counted = std::exchange(counted_, false);
    const bool resultRefused = std::exchange(resultRefused_, false);
    lastWritten_ = false;
    if (!saving_) return {};
    lead.counter = counter_;
    FileSetWriter writer = writerAt(place);
    const auto failures = writer.appendMeasurement(lead, spectra);
    lastWritten_ = failures.empty();
    // A refused result row keeps the set failing even when the measurement rows went in.
    failing_ = !failures.empty() || resultRefused;
    if (failures.empty()) return failures;
    if (resultRow > 0) writer.takeBack(DataFile::C, resultRow);
    // If measurement 7 fails, the counter returns to 6 and the next one counted is 7 again.
    if (counted) --counter_;
    return failures;
}

}  // namespace Lumedra
