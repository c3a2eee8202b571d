/*
 * Turns the points of a report into tallies by station, hour and lot, and into control chart
 * figures with run-rule signals. One pass over the points sorts them into station series; each
 * series is then cut into segments wherever the context changes, and each segment gets its own
 * mean, limits and indices. The signals of a segment are written into its station's rule array,
 * which runs parallel to the station's points. Points must come in time order: moving ranges,
 * runs, segments and the first and last time all rest on it.
 */
#include "tools/ReportAnalysis.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/NumberFormat.h"
#include "journal/JournalTime.h"

namespace Lumedra {

namespace {

// d2 of a moving range of two: sigma = mean moving range / 1.128.
constexpr double kD2 = 1.128;

std::string optionalText(const std::optional<double>& v) {
    return v ? formatGeneral(*v) : std::string("none");
}

// Gives one text per kind of difference, in a fixed order; the result is empty when none of the
// compared fields differ.
std::vector<std::string> changesBetween(const ReportContext& was, const ReportContext& now) {
    std::vector<std::string> changes;
    const auto differs = [&](bool d, std::string what) {
        if (d) changes.push_back(std::move(what));
    };
    differs(was.low != now.low || was.high != now.high || was.limitsKnown != now.limitsKnown,
            "limits " + optionalText(was.low) + " / " + optionalText(was.high) + " → " +
                optionalText(now.low) + " / " + optionalText(now.high));
    differs(was.largerIsBetter != now.largerIsBetter, "judgement direction");
    differs(was.formulaFile != now.formulaFile, "formula file " + was.formulaFile + " → " + now.formulaFile);
    // The content is compared only under an unchanged file name, so a switch to another file is
    // listed once, by its name.
    differs(was.formulaHash != now.formulaHash && was.formulaFile == now.formulaFile, "formula file content");
    differs(was.formula != now.formula, "formula " + was.formula + " → " + now.formula);
    differs(was.derivative != now.derivative,
            "derivative " + std::to_string(was.derivative) + " → " + std::to_string(now.derivative));
    differs(was.smoothing != now.smoothing || was.segment != now.segment,
            "widths " + was.smoothing + "/" + was.segment + " → " + now.smoothing + "/" + now.segment);
    differs(was.whiteHash != now.whiteHash, "white reference");
    differs(was.darkHash != now.darkHash, "dark reference");
    return changes;
}

// Works on the half-open range [from, to) of the series' points. Without an estimate only the
// tally is filled, and the rule entries keep the zeros set by the caller.
void computeSegment(const ReportData& data, const StationSeries& series, std::size_t from, std::size_t to,
                    SegmentStats& s, std::vector<std::uint8_t>& rule) {
    std::vector<double> values;
    values.reserve(to - from);
    double sum = 0, sumMr = 0;
    std::size_t ranges = 0;
    double previous = NAN;
    for (std::size_t i = from; i < to; ++i) {
        const ReportPoint& p = data.points[series.points[i]];
        s.tally.add(p);
        // Pushed even when the point has no estimate, so that values[i] stays the point at from +
        // i and the signals can be written back by position.
        values.push_back(p.estimate);
        if (!p.hasEstimate()) continue;
        sum += p.estimate;
        // A point without an estimate does not break the chain: 10, none, 12 gives one moving
        // range of 2.
        if (!std::isnan(previous)) {
            sumMr += std::fabs(p.estimate - previous);
            ++ranges;
        }
        previous = p.estimate;
        ++s.estimates;
    }
    if (s.estimates == 0) return;
    s.mean = sum / static_cast<double>(s.estimates);
    double squares = 0;
    for (double v : values)
        if (!std::isnan(v)) squares += (v - s.mean) * (v - s.mean);
    s.sd = s.estimates > 1 ? std::sqrt(squares / static_cast<double>(s.estimates - 1)) : 0.0;
    s.mrBar = ranges ? sumMr / static_cast<double>(ranges) : 0.0;
    s.sigmaWithin = s.mrBar / kD2;
    s.ucl = s.mean + 3 * s.sigmaWithin;
    s.lcl = s.mean - 3 * s.sigmaWithin;
    const std::vector<std::uint8_t> signals = runRuleSignals(values, s.mean, s.sigmaWithin);
    for (std::size_t i = 0; i < signals.size(); ++i) {
        rule[from + i] = signals[i];
        // Signals are numbered from 1 and 0 means none, hence the shift by one into the counters.
        if (signals[i]) ++s.ruleSignals[signals[i] - 1u];
    }
    const ReportContext& c = data.contexts[s.context];
    if (!c.limitsKnown || s.estimates < 2) return;
    // One-sided: the judgement has its C limit on one side and its A limit on the same side.
    const double side = c.largerIsBetter ? -1.0 : 1.0;
    // Distance from the mean to the limit in units of three sigma, negative once the mean has
    // passed the limit. With larger better, mean 10, sigma 1 and limit 7 give -1 * (7 - 10) / 3 =
    // 1. A sigma of zero gives no index rather than a division by zero.
    const auto index = [&](const std::optional<double>& limit, double sigma) -> std::optional<double> {
        if (!limit || !(sigma > 0)) return std::nullopt;
        return side * (*limit - s.mean) / (3 * sigma);
    };
    s.cpkC = index(c.high, s.sigmaWithin);
    s.ppkC = index(c.high, s.sd);
    s.cpkA = index(c.low, s.sigmaWithin);
}

}  // namespace

// Letters other than A and B count as C. A point without an estimate is counted in none as well as
// under its letter, so a + b + c is the number of points.
void Tally::add(const ReportPoint& p) {
    if (p.letter == 'A')
        ++a;
    else if (p.letter == 'B')
        ++b;
    else
        ++c;
    if (!p.hasEstimate()) ++none;
}

std::size_t SegmentStats::signalCount() const {
    std::size_t n = 0;
    for (std::size_t s : ruleSignals) n += s;
    return n;
}

std::string stationName(const std::string& station) {
    return station.empty() ? std::string("(C files without a journal)") : station;
}

// Gives each value the number of the first rule it meets, 0 for none. Missing values (NaN) are
// taken out first, so windows and runs reach across gaps, and their own entries stay 0.
std::vector<std::uint8_t> runRuleSignals(const std::vector<double>& values, double centre, double sigma) {
    std::vector<std::uint8_t> rule(values.size(), 0);
    if (!(sigma > 0)) return rule;
    std::vector<double> z;  // of the values with an estimate
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!std::isnan(values[i])) {
            z.push_back((values[i] - centre) / sigma);
            at.push_back(i);
        }
    const auto beyondInLast = [&](std::size_t k, std::size_t window, double limit, double side) {
        std::size_t n = 0;
        // The window is cut short at the start of the series; without the min, the unsigned
        // subtraction would wrap around.
        for (std::size_t j = k + 1 - std::min(window, k + 1); j <= k; ++j)
            if (side * z[j] > limit) ++n;
        return n;
    };
    std::size_t run = 0;
    double runSide = 0;
    for (std::size_t k = 0; k < z.size(); ++k) {
        const double side = z[k] > 0 ? 1.0 : (z[k] < 0 ? -1.0 : 0.0);
        // A value exactly on the centre ends the run, and a change of side starts a new one at 1:
        // z of 0.5, 0.2, -0.1, 0, -0.3 gives runs 1, 2, 1, 0, 1.
        run = side != 0 && side == runSide ? run + 1 : (side != 0 ? 1 : 0);
        runSide = side;
        std::uint8_t r = 0;
        // The point itself must lie beyond the limit, not just its neighbours: with z of 2.1, 0.3,
        // 2.4 the third point gets rule 2, the second nothing.
        if (std::fabs(z[k]) > 3)
            r = 1;
        else if (side * z[k] > 2 && k >= 1 && beyondInLast(k, 3, 2, side) >= 2)
            r = 2;
        else if (side * z[k] > 1 && k >= 3 && beyondInLast(k, 5, 1, side) >= 4)
            r = 3;
        else if (run >= 8)
            r = 4;
        rule[at[k]] = r;
    }
    return rule;
}

ReportAnalysis analyse(const ReportData& data) {
    ReportAnalysis a;
    std::map<std::string, std::size_t> stationIndex;
    std::map<std::int64_t, Tally> hours;
    std::vector<Tally> lots(data.lots.size());
    for (std::uint32_t i = 0; i < data.points.size(); ++i) {
        const ReportPoint& p = data.points[i];
        const std::string& station = data.contexts[p.context].station;
        auto [it, added] = stationIndex.try_emplace(station, a.stations.size());
        if (added) a.stations.push_back({stationName(station), {}, {}, {}, {}});
        StationSeries& series = a.stations[it->second];
        series.points.push_back(i);
        series.tally.add(p);
        a.total.add(p);
        // Rounds down to the full hour. The second modulo keeps this right for times before zero,
        // where % gives a negative remainder: -1 falls into the hour starting at -3600000.
        hours[p.wallMs - ((p.wallMs % 3'600'000) + 3'600'000) % 3'600'000].add(p);
        lots[p.lot].add(p);
    }
    if (!data.points.empty()) {
        a.firstMs = data.points.front().wallMs;
        a.lastMs = data.points.back().wallMs;
    }
    for (const auto& [hour, tally] : hours)
        a.byHour.emplace_back(isoWallText(hour).substr(0, 13) + ":00", tally);
    for (std::size_t l = 0; l < lots.size(); ++l)
        a.byLot.emplace_back(data.lots[l].empty() ? std::string("(no barcode)") : data.lots[l], lots[l]);
    std::sort(a.byLot.begin(), a.byLot.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

    for (std::size_t s = 0; s < a.stations.size(); ++s) {
        StationSeries& series = a.stations[s];
        series.rule.assign(series.points.size(), 0);
        std::size_t from = 0;
        while (from < series.points.size()) {
            // A segment is an unbroken stretch of one context, so a station that returns to an
            // earlier context starts a new segment.
            const std::uint32_t context = data.points[series.points[from]].context;
            std::size_t to = from;
            while (to < series.points.size() && data.points[series.points[to]].context == context) ++to;
            SegmentStats seg;
            seg.context = context;
            seg.station = s;
            seg.fromMs = data.points[series.points[from]].wallMs;
            seg.toMs = data.points[series.points[to - 1]].wallMs;
            if (!series.segments.empty())
                seg.changes = changesBetween(data.contexts[a.segments[series.segments.back()].context],
                                             data.contexts[context]);
            computeSegment(data, series, from, to, seg, series.rule);
            // The index is noted before the push, while the size of the common list is still the
            // new segment's position.
            series.segments.push_back(a.segments.size());
            a.segments.push_back(std::move(seg));
            from = to;
        }
    }
    return a;
}

}  // namespace Lumedra
