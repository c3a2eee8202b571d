#pragma once
// The figures of the shift report: segments (a station's consecutive
// measurements with the same limits, formula, processing and references),
// their individuals chart (centre line, control limits from the mean moving
// range), Western Electric run rules, capability indices, and pass rates per
// hour, lot and station. Standard C++ only.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/ReportData.h"

namespace Lumedra {

struct Tally {
    std::size_t a = 0, b = 0, c = 0, none = 0;  // none: no estimate (also counted in c)
    std::size_t total() const { return a + b + c; }
    void add(const ReportPoint& p);
};

// Western Electric rules, numbered as usual:
// 1 one point beyond 3 sigma; 2 two of three beyond 2 sigma on one side;
// 3 four of five beyond 1 sigma on one side; 4 eight in a row on one side.
inline constexpr int kRunRules = 4;

struct SegmentStats {
    std::uint32_t context = 0;
    std::size_t station = 0;
    std::int64_t fromMs = 0, toMs = 0;
    Tally tally;
    std::size_t estimates = 0;
    double mean = 0, sd = 0, mrBar = 0, sigmaWithin = 0, ucl = 0, lcl = 0;
    std::optional<double> cpkC, ppkC, cpkA;            // one-sided, against the C limit and the A limit
    std::array<std::size_t, kRunRules> ruleSignals{};  // per run rule (not "signals": a Qt keyword)
    std::vector<std::string> changes;                  // what differs from the station's segment before
    std::size_t signalCount() const;
};

struct StationSeries {
    std::string name;
    std::vector<std::uint32_t> points;  // indices into ReportData::points, in time order
    std::vector<std::uint8_t> rule;     // per point: the run rule it signals (0: none)
    std::vector<std::size_t> segments;  // indices into ReportAnalysis::segments
    Tally tally;
};

struct ReportAnalysis {
    std::vector<StationSeries> stations;
    std::vector<SegmentStats> segments;
    std::vector<std::pair<std::string, Tally>> byHour, byLot;
    Tally total;
    std::int64_t firstMs = 0, lastMs = 0;
};

ReportAnalysis analyse(const ReportData& data);

// The name a station is shown with ("" is rows from C files without a journal).
std::string stationName(const std::string& station);

// Run-rule signals of a series of values with its centre and sigma: per
// value the first rule it completes (0: none). NaN values are skipped.
std::vector<std::uint8_t> runRuleSignals(const std::vector<double>& values, double centre, double sigma);

}  // namespace Lumedra
