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
    headers_ = writer.headers();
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
    if (failures.empty()) pendingResultRow_ = resultRowBytes(lead).size();
    return failures;
}

std::vector<std::string> FileSetSession::appendMeasurement(const FileSetPlace& place, RowLead lead,
                                                           const MeasurementSpectra& spectra) {
    const std::size_t resultRow = std::exchange(pendingResultRow_, 0);
    if (!saving_) return {};
    lead.counter = counter_;
    FileSetWriter writer = writerAt(place);
    const auto failures = writer.appendMeasurement(lead, spectra);
    if (!failures.empty() && resultRow > 0) writer.takeBack(DataFile::C, resultRow);
    return failures;
}

}  // namespace Lumedra
