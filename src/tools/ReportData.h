#pragma once
// What the shift report reads from its sources, kept small per measurement
// (a million measurements fit in about 40 MB); the texts of a row go straight
// to measurements.csv while it is read.

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Lumedra {

// What a station judged and evaluated with. Consecutive measurements of one
// station with the same context form a segment of the report.
struct ReportContext {
    std::string station;
    std::optional<double> low, high;
    bool largerIsBetter = false;
    bool limitsKnown = true;  // false for C-file rows: C files do not hold the limits
    std::string formulaFile, formulaHash, formula;
    int derivative = 0;
    std::string smoothing, segment, whiteHash, darkHash;

    std::string key() const;
};

struct ReportPoint {
    std::int64_t wallMs = 0;  // the station's local wall-clock time
    double estimate = NAN;    // NaN: no estimate
    std::uint32_t context = 0;
    std::uint32_t lot = 0;
    char letter = 'C';
    bool approximate = false;  // a C-file row: its set's start time

    bool hasEstimate() const { return !std::isnan(estimate); }
};

// A C or no-estimate measurement, listed with its reason.
struct ReportException {
    std::int64_t wallMs = 0;
    std::string station, barcode, fileSet, reason;
    std::int64_t number = 0, fileRow = 0;
    char letter = 'C';
    double estimate = NAN;
    bool approximate = false;
};

struct ReportData {
    std::vector<ReportPoint> points;
    std::vector<ReportContext> contexts;
    std::map<std::string, std::uint32_t> contextIndex;
    std::vector<std::string> lots;
    std::map<std::string, std::uint32_t> lotIndex;
    // Listed in full up to this many; the rest only counted (all are in the CSV).
    static constexpr std::size_t kListedExceptions = 2000;
    std::vector<ReportException> exceptions;
    std::size_t exceptionCount = 0;
    std::size_t approximateRows = 0;
    std::size_t readBackRows = 0;  // journal rows of "データ読込": in the CSV, not counted

    std::uint32_t contextOf(const ReportContext& context);
    std::uint32_t lotOf(const std::string& lot);
    void addException(ReportException e);
};

}  // namespace Lumedra
