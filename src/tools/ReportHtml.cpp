/*
 * Builds the whole shift report page as one HTML string and returns it; no file is written here
 * and nothing is kept between calls. The statistics arrive finished in the analysis, and the code
 * adds little arithmetic beyond the percentage shares. Small helpers turn numbers, times, limits
 * and tallies into text or table cells, with a dash where a figure does not exist. The main
 * function appends the sections in reading order: sources and warnings, summary, stations with
 * their segments, explanations, hours and lots, changes, exceptions. Segments, stations and
 * contexts refer to each other by index, so both inputs must come from the same run.
 */
#include "tools/ReportHtml.h"

#include <cmath>

#include "base/NumberFormat.h"
#include "journal/JournalEntry.h"
#include "journal/JournalTime.h"

namespace Lumedra {
namespace {

// Rows of a table beyond this are counted, not listed (all are in the CSV).
constexpr std::size_t kTableRows = 1000;

// Works through the text once, byte by byte, so the & of an entity it has just written is not
// escaped again: a<b&c becomes a&lt;b&amp;c. UTF-8 passes unchanged, because the bytes of its
// multi-byte characters never equal these ASCII ones. The single quote is left alone, so an
// attribute holding such text has to use double quotes.
std::string esc(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// NaN and infinity become a dash, so a missing estimate needs no test by the caller. The overload
// for optional values forwards here and so treats them alike, but defaults to two decimals instead
// of three.
std::string num(double v, int decimals = 3) { return std::isfinite(v) ? formatFixed(v, decimals) : "—"; }
std::string num(const std::optional<double>& v, int decimals = 2) { return v ? num(*v, decimals) : "—"; }
std::string limit(const std::optional<double>& v) { return v ? formatGeneral(*v) : "—"; }
// Position 10 is the separator after the ten characters of an ISO date, replaced by a blank. The
// text must have at least ten characters, else replace throws.
std::string time(std::int64_t ms) { return isoWallText(ms).replace(10, 1, " "); }
// A whole of 0 gives a dash instead of a division by zero. 1 of 8 gives "12.5 %".
std::string percent(std::size_t part, std::size_t whole) {
    return whole ? formatFixed(100.0 * static_cast<double>(part) / static_cast<double>(whole), 1) + " %"
                 : "—";
}

// Eight cells in the order of kTallyHead; a column added to one must be added to the other. The
// last count is already contained in C, so it is neither part of the sum nor given a share: with
// a=6, b=1, c=3, none=2 the total is 10 and C has 30.0 %.
std::string tallyCells(const Tally& t) {
    return "<td>" + std::to_string(t.total()) + "</td><td>" + std::to_string(t.a) + "</td><td>" +
           percent(t.a, t.total()) + "</td><td>" + std::to_string(t.b) + "</td><td>" +
           percent(t.b, t.total()) + "</td><td>" + std::to_string(t.c) + "</td><td>" +
           percent(t.c, t.total()) + "</td><td>" + std::to_string(t.none) + "</td>";
}
const char* kTallyHead =
    "<th>measurements</th><th>A</th><th>A share</th><th>B</th><th>B share</th><th>C</th><th>C share</th>"
    "<th>of C: no estimate</th>";

void tallyTable(std::string& h, const std::string& title, const std::string& keyName,
                const std::vector<std::pair<std::string, Tally>>& rows) {
    h += "<h3>" + title + "</h3>\n<table><tr><th>" + keyName + "</th>" + kTallyHead + "</tr>\n";
    for (std::size_t i = 0; i < rows.size() && i < kTableRows; ++i)
        h += "<tr><td>" + esc(rows[i].first) + "</td>" + tallyCells(rows[i].second) + "</tr>\n";
    h += "</table>\n";
    // The note gives only the remainder: 1003 rows list 1000 and report 3 more.
    if (rows.size() > kTableRows)
        h += "<p>" + std::to_string(rows.size() - kTableRows) + " more rows: see measurements.csv.</p>\n";
}

// Returns plain text, not HTML: the formula and file name go in as they are, so callers pass the
// result through esc. The reference hashes are not printed, so two contexts differing only in them
// read the same here.
std::string contextText(const ReportContext& c) {
    std::string t = c.limitsKnown ? "limits A " + limit(c.low) + ", C " + limit(c.high) +
                                        (c.largerIsBetter ? " (larger is better)" : " (smaller is better)")
                                  : std::string("limits not known (C file)");
    t += "; formula " + (c.formulaFile.empty() ? std::string("(fields)") : c.formulaFile);
    // substr stops at the end of a shorter hash, so any length is accepted; the ellipsis is added
    // regardless.
    if (!c.formulaHash.empty()) t += " [" + c.formulaHash.substr(0, 15) + "…]";
    t += " = " + c.formula + "; derivative " + std::to_string(c.derivative) + "; widths " + c.smoothing +
         "/" + c.segment;
    return t;
}

}  // namespace

// The indices in the analysis are used without a bounds check: a station's segments into
// a.segments, a segment's station into a.stations and its context into data.contexts.
// header.pictures runs parallel to a.stations but may be shorter.
std::string reportHtml(const ReportData& data, const ReportAnalysis& a, const ReportHeader& header) {
    std::string h;
    h.reserve(1 << 16);
    // The charset is needed because the page holds σ, ≈ and dashes as raw UTF-8. Cells are
    // right-aligned for figures except the first of a row, which is why longer text cells further
    // on set their own alignment.
    h += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Shift report</title>\n"
         "<style>body{font-family:sans-serif;margin:2em;color:#222;background:#fff}"
         "table{border-collapse:collapse;margin:0.5em 0 1.5em}td,th{border:1px solid #bbb;padding:2px 6px;"
         "text-align:right;font-size:90%}th{background:#eee}td:first-child{text-align:left}"
         ".warn{color:#a00}img{max-width:100%;border:1px solid #ccc;margin:0.3em 0}</style></head><body>\n";
    h += "<h1>Shift report</h1>\n<p>From " + time(a.firstMs) + " to " + time(a.lastMs) +
         " (stations' local time). Made " + esc(header.generated) + " by tavrilo-report " +
         std::string(journalProgramVersion()) + ".</p>\n<ul>";
    h += "<li>Time range asked: " + esc(header.range) + "</li><li>Station: " + esc(header.station) +
         "</li><li>Lot: " + esc(header.lotRule) + "</li><li>Sources:<ul>";
    for (const std::string& s : header.sources) h += "<li>" + esc(s) + "</li>";
    h += "</ul></li></ul>\n";
    if (!header.problems.empty()) {
        h += "<h2 class=\"warn\">Sources not read whole</h2><ul class=\"warn\">";
        for (const std::string& p : header.problems) h += "<li>" + esc(p) + "</li>";
        h += "</ul>\n";
    }
    if (data.approximateRows)
        h += "<p class=\"warn\">" + std::to_string(data.approximateRows) +
             " measurements come from C files without a journal: their time is the start of their file set "
             "(approximate), their station and limits are not known.</p>\n";
    if (data.readBackRows)
        h += "<p>" + std::to_string(data.readBackRows) +
             " rows read back from saved data (evaluated again at the station) are in measurements.csv with "
             "trigger readback; they are not counted as measurements here.</p>\n";

    // The empty heading stands over the "all" cell and keeps the tally columns aligned. The head
    // is wrapped in std::string because two character pointers cannot be joined with +.
    h += "<h2>Summary</h2>\n<table><tr><th></th>" + std::string(kTallyHead) + "</tr><tr><td>all</td>" +
         tallyCells(a.total) + "</tr></table>\n";
    std::vector<std::pair<std::string, Tally>> stations;
    for (const StationSeries& s : a.stations) stations.emplace_back(s.name, s.tally);
    tallyTable(h, "Pass rate per station", "station", stations);

    // Per station: pictures and segments.
    for (std::size_t s = 0; s < a.stations.size(); ++s) {
        const StationSeries& st = a.stations[s];
        h += "<h2>Station " + esc(st.name) + "</h2>\n";
        // The first segment is no change, so three segments are reported as 2 changes; the test
        // also keeps the unsigned subtraction from wrapping for a station without segments.
        if (st.segments.size() > 1)
            h += "<p class=\"warn\">This station's limits, formula or processing changed " +
                 std::to_string(st.segments.size() - 1) +
                 " times in the range: the chart's limits, the control limits and the indices are per "
                 "segment.</p>\n";
        // Only the first name decides whether the pair was drawn, so both names must be set or
        // left empty together.
        if (s < header.pictures.size() && !header.pictures[s].first.empty())
            h += "<img src=\"" + esc(header.pictures[s].first) +
                 "\" alt=\"estimates over time\"><br>\n<img src=\"" + esc(header.pictures[s].second) +
                 "\" alt=\"histogram\">\n";
        h += "<table><tr><th>segment</th><th>from</th><th>to</th>" + std::string(kTallyHead) +
             "<th>estimates</th><th>mean</th><th>SD</th><th>MR̄</th><th>σ within</th><th>LCL</th><th>UCL</th>"
             "<th>Cpk (C limit)</th><th>Ppk (C limit)</th><th>Cpk (A limit)</th>"
             "<th>rule 1</th><th>rule 2</th><th>rule 3</th><th>rule 4</th></tr>\n";
        for (std::size_t k = 0; k < st.segments.size() && k < kTableRows; ++k) {
            // k counts within the station, so the printed number restarts at 1 for each one, while
            // the figures are fetched through the index into the shared list.
            const SegmentStats& g = a.segments[st.segments[k]];
            h += "<tr><td>" + std::to_string(k + 1) + "</td><td>" + time(g.fromMs) + "</td><td>" +
                 time(g.toMs) + "</td>" + tallyCells(g.tally) + "<td>" + std::to_string(g.estimates) +
                 "</td><td>" + num(g.mean) + "</td><td>" + num(g.sd) + "</td><td>" + num(g.mrBar) +
                 "</td><td>" + num(g.sigmaWithin) + "</td><td>" + num(g.lcl) + "</td><td>" + num(g.ucl) +
                 "</td><td>" + num(g.cpkC) + "</td><td>" + num(g.ppkC) + "</td><td>" + num(g.cpkA) + "</td>";
            // One cell per run rule. The four headings above are written out by hand, so a change
            // of kRunRules needs them changed too, as well as the explanation of the rules further
            // down.
            for (std::size_t r : g.ruleSignals) h += "<td>" + std::to_string(r) + "</td>";
            h += "</tr>\n<tr><td></td><td colspan=\"23\" style=\"text-align:left\">" +
                 esc(contextText(data.contexts[g.context]));
            // 29 estimates get the warning, 30 do not. It is independent of the run-rule warning
            // below, and a segment can carry both.
            if (g.estimates < 30)
                h += " <span class=\"warn\">(fewer than 30 estimates: indices very uncertain)</span>";
            if (g.signalCount())
                h += " <span class=\"warn\">(run-rule signals: not in statistical control, Cpk does not "
                     "predict)</span>";
            h += "</td></tr>\n";
        }
        h += "</table>\n";
    }

    // Fixed prose, not derived from the calculation: the factors, the rules and the bound of 30
    // have to be kept in step with the code by hand. As an example, mean 10 and MR̄ 0.564 give σ
    // within 0.5 and control limits 8.5 and 11.5; with a C limit of 12, Cpk is 2 / 1.5 = 1.33.
    h +=
        "<h2>How to read the figures</h2>\n<ul>"
        "<li>Individuals chart: centre line = mean of the segment's estimates; control limits = mean ± 3 σ "
        "within, "
        "σ within = MR̄ / 1.128 (MR̄: mean absolute difference of consecutive estimates).</li>"
        "<li>Run rules: <b>Western Electric</b>. 1: one point beyond 3 σ; 2: two of three consecutive beyond "
        "2 σ "
        "on one side; 3: four of five consecutive beyond 1 σ on one side; 4: eight consecutive on one side "
        "of the "
        "centre line. A point is counted under the first rule it completes; measurements without an estimate "
        "are skipped.</li>"
        "<li>Capability: the judgement has one-sided limits (A below the A limit, C at or beyond the C "
        "limit, or "
        "the other way round when larger is better), so Cp, which needs two limits, is not given. "
        "Cpk (C limit) = distance from the mean to the C limit / 3 σ within; Ppk uses the overall standard "
        "deviation instead; Cpk (A limit) is the same against the A limit (negative: most estimates are not "
        "A). "
        "Caveats: they assume roughly normal estimates from a process in statistical control (no run-rule "
        "signals); below 30 estimates they are very uncertain; measurements without an estimate are left out "
        "of them but counted as C in the pass rates.</li></ul>\n";

    tallyTable(h, "Pass rate per hour", "hour", a.byHour);
    tallyTable(h, "Pass rate per lot (" + header.lotRule + ")", "lot", a.byLot);

    h += "<h2>Changes of formula and settings</h2>\n<table><tr><th>time</th><th>station</th><th>what "
         "changed</th>"
         "<th>now in force</th></tr>\n";
    std::size_t changes = 0;
    for (const SegmentStats& g : a.segments) {
        // The order of the two tests matters: a segment without changes ends the condition before
        // the counter rises. The counter is therefore 0 after the loop exactly when no segment had
        // a change, which the closing sentence relies on.
        if (g.changes.empty() || ++changes > kTableRows) continue;
        std::string what;
        for (const std::string& c : g.changes) what += (what.empty() ? "" : "; ") + c;
        // The time is the segment's start, the first measurement under the new context, and the
        // last cell describes that new context, not the one before.
        h += "<tr><td>" + time(g.fromMs) + "</td><td>" + esc(a.stations[g.station].name) + "</td><td>" +
             esc(what) + "</td><td style=\"text-align:left\">" + esc(contextText(data.contexts[g.context])) +
             "</td></tr>\n";
    }
    h += "</table>\n";
    if (!changes) h += "<p>No change within the range.</p>\n";

    h += "<h2>C and no-estimate measurements</h2>\n<p>" + std::to_string(data.exceptionCount) +
         " measurements.</p>\n<table><tr><th>time</th><th>station</th><th>number</th><th>file "
         "set</th><th>row</th>"
         "<th>barcode</th><th>letter</th><th>estimate</th><th>reason</th></tr>\n";
    // kTableRows is not applied here; the length follows from how many exceptions the data kept.
    // The row number is left blank without a file set, as it means nothing on its own, and a NaN
    // estimate shows as a dash.
    for (const ReportException& e : data.exceptions)
        h += "<tr><td>" + time(e.wallMs) + (e.approximate ? " ≈" : "") + "</td><td>" +
             esc(stationName(e.station)) + "</td><td>" + std::to_string(e.number) + "</td><td>" +
             esc(e.fileSet) + "</td><td>" + (e.fileSet.empty() ? std::string() : std::to_string(e.fileRow)) +
             "</td><td>" + esc(e.barcode) + "</td><td>" + std::string(1, e.letter) + "</td><td>" +
             num(e.estimate, 2) + "</td><td>" + esc(e.reason) + "</td></tr>\n";
    h += "</table>\n";
    // The count covers the exceptions that were not kept as well: with 2500 counted and 2000 kept,
    // the note says the first 2000 are listed. When both are equal there is no note.
    if (data.exceptionCount > data.exceptions.size())
        h += "<p>The first " + std::to_string(data.exceptions.size()) +
             " are listed; every one is in measurements.csv.</p>\n";
    // The link is relative, so the page has to lie in the same folder as measurements.csv.
    h += "<p>Every measurement with every journal field: <a href=\"measurements.csv\">measurements.csv</a> "
         "(≈: time approximate).</p>\n</body></html>\n";
    return h;
}

}  // namespace Lumedra
