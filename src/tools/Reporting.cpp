/*
 * Turns journals and file sets into a report folder holding report.html, its pictures and
 * measurements.csv. parseArgs fills a ReportArgs, then runReport refuses existing output, gathers
 * the sources, and has readSources fill the ReportData in memory and the CSV in one pass. The
 * analysis, the pictures and the page are made from that ReportData afterwards, so reading must be
 * finished first. Problems with single sources do not end the run: they are collected, printed,
 * passed on to the page and turned into exit code 1 at the end.
 */
#include "tools/Reporting.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "base/NumberFormat.h"
#include "files/FileAccess.h"
#include "journal/JournalTime.h"
#include "tools/ReportAnalysis.h"
#include "tools/ReportHtml.h"
#include "tools/ReportPictures.h"
#include "tools/ReportSources.h"

namespace Lumedra {

namespace fs = std::filesystem;

namespace {

// Stations drawn; the figures of the others are in the tables.
constexpr std::size_t kDrawnStations = 24;

// The times and the lot rule are held twice: parsed for the filter, and as text for messages and
// the page header. The default lotText has to agree with LotRule's default separator.
struct ReportArgs {
    std::string outDir, fromText, toText;
    JournalRange range;
    LotRule lots;
    std::string lotText = "before the first '-'";
    std::vector<std::string> sources;
    bool help = false;
};

// Returns the error text, or nothing both on success and for --help, so the caller must look at
// `help` next. Help lifts the demand for --out and a source, but a bad option still ends parsing
// with an error, even after --help.
std::optional<std::string> parseArgs(const std::vector<std::string>& args, ReportArgs& a) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves `i` on to the value so the loop does not see it again. The value is taken as it
        // stands, so "--lot -" gives '-' as separator instead of an unknown option.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "-h" || arg == "--help") {
            a.help = true;
        } else if (arg == "--out" || arg == "--from" || arg == "--to" || arg == "--station" ||
                   arg == "--lot") {
            const auto v = value();
            if (!v) return arg + " needs a value";
            if (arg == "--out") {
                a.outDir = *v;
            } else if (arg == "--station") {
                if (v->empty()) return "--station needs a station name";
                a.range.station = *v;
            } else if (arg == "--lot") {
                // A number above 0 is a length: "8" takes 8 characters. "_" is no number and one
                // character long, so it becomes the separator. "0" is one character too but parses
                // as a number, so it is refused, as is "ab".
                const auto n = parseInt32(*v);
                if (n && *n > 0) {
                    a.lots.length = static_cast<std::size_t>(*n);
                    a.lotText = "first " + *v + " characters of the barcode";
                } else if (v->size() == 1 && !(n && *n <= 0)) {
                    a.lots.separator = (*v)[0];
                    a.lotText = "barcode before the first '" + *v + "'";
                } else {
                    return "--lot takes a length above 0 or one separator character, not '" + *v + "'";
                }
            } else {
                const auto t = parseGivenTime(*v);
                if (!t) return "'" + *v + "' is no time (YYYY-MM-DD[THH:MM[:SS]][Z|+HH:MM])";
                (arg == "--from" ? a.range.from : a.range.to) = t;
                (arg == "--from" ? a.fromText : a.toText) = *v;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            return "unknown option " + arg;
        } else {
            a.sources.push_back(arg);
        }
    }
    if (a.help) return std::nullopt;
    if (a.outDir.empty()) return "--out DIR is needed";
    if (a.sources.empty()) return "no SOURCE given";
    // Two times are compared only when both or neither carry an offset, since a station's local
    // time and an absolute one have no common scale here. Equal times are refused too, because the
    // end is exclusive.
    if (a.range.from && a.range.to && a.range.from->hasOffset == a.range.to->hasOffset &&
        a.range.from->ms >= a.range.to->ms)
        return "the time range " + a.fromText + " to " + a.toText + " is empty";
    return std::nullopt;
}

std::string nowText() { return isoText(journalNow()); }

}  // namespace

int runReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal) {
    ReportArgs a;
    if (auto error = parseArgs(args, a)) {
        err << "tavrilo-report: " << *error << '\n' << kReportUsage;
        return 2;
    }
    if (a.help) {
        out << kReportUsage;
        return 0;
    }
    const fs::path outDir = pathFromUtf8(a.outDir);
    const fs::path html = outDir / "report.html", csvPath = outDir / "measurements.csv";
    std::error_code ec;
    // Looked at before the folder is made or a source is read, so a refusal leaves the disk as it
    // was.
    for (const fs::path& p : {html, csvPath})
        if (fs::exists(p, ec)) {
            err << "tavrilo-report: '" << p.string() << "' exists; nothing written (choose another --out)\n";
            return 2;
        }
    fs::create_directories(outDir, ec);
    // The folder itself is tested rather than the result of creating it, so one that already
    // existed passes and a plain file of that name does not.
    if (!fs::is_directory(outDir, ec)) {
        err << "tavrilo-report: output folder '" << a.outDir << "' cannot be created\n";
        return 2;
    }

    SourceFiles files;
    std::vector<std::string> problems;
    collectSources(a.sources, files, problems);
    // The CSV is written as the rows are read, under a name of its own until it is whole.
    const fs::path partial = outDir / "measurements.csv.part";
    CsvWriter csv;
    if (auto error = csv.open(partial.string())) {
        err << "tavrilo-report: " << *error << '\n';
        return 1;
    }
    std::vector<std::string_view> head;
    for (const JournalColumn& c : kJournalColumns) head.push_back(c.name);
    head.push_back("time_approximate");
    head.push_back("source");
    // The column names must go in before readSources, which appends its rows to the same file.
    csv.row(head);

    ReportData data;
    const auto started = std::chrono::steady_clock::now();
    // The carriage return makes each message overwrite the one before; without a terminal the
    // callback does nothing, which keeps logs free of it.
    auto progress = [&](std::size_t rows) {
        if (!terminal) return;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        err << "\rtavrilo-report: " << rows << " measurements read (" << formatFixed(s, 1) << " s)"
            << std::flush;
    };
    const std::vector<std::string> read = readSources(files, a.range, a.lots, data, csv, progress);
    if (terminal && data.points.size() >= 65536) err << '\n';
    problems.insert(problems.end(), read.begin(), read.end());
    for (const std::string& p : problems) err << "tavrilo-report: " << p << '\n';
    // Closing comes before the removal or renaming below, and is also what tells whether the rows
    // reached the disk.
    const auto csvError = csv.close();
    if (data.points.empty()) {
        fs::remove(partial, ec);
        err << "tavrilo-report: no measurement"
            << (a.range.from || a.range.to || !a.range.station.empty() ? " in the range asked" : "")
            << " in the sources; nothing written\n";
        return 1;
    }
    if (csvError) {
        fs::remove(partial, ec);
        err << "tavrilo-report: " << *csvError << '\n';
        return 1;
    }
    // A failed rename is not reported here: `ec` is kept until `written` takes it up below, so no
    // call in between may reuse it.
    fs::rename(partial, csvPath, ec);

    const ReportAnalysis analysis = analyse(data);
    ReportHeader header;
    header.sources = a.sources;
    header.range = (a.fromText.empty() ? std::string("the beginning") : a.fromText) + " to " +
                   (a.toText.empty() ? std::string("the end") : a.toText);
    header.station = a.range.station.empty() ? std::string("all") : a.range.station;
    header.lotRule = a.lotText;
    header.generated = nowText();
    header.problems = problems;
    bool written = !ec;
    for (std::size_t s = 0; s < analysis.stations.size() && s < kDrawnStations; ++s) {
        const std::string over = "estimates-" + std::to_string(s + 1) + ".png";
        const std::string histogram = "histogram-" + std::to_string(s + 1) + ".png";
        // The drawing call stands before `&& written` so that it runs even after an earlier
        // picture failed; the other way round, one failure would skip the rest.
        written = drawEstimatesOverTime(data, analysis, s, (outDir / over).string()) && written;
        written = drawHistogram(data, analysis, s, (outDir / histogram).string()) && written;
        // Bare file names, since the pictures lie in the same folder as report.html. The entry at
        // index s belongs to station s, whose files are numbered s + 1.
        header.pictures.emplace_back(over, histogram);
    }
    {
        std::ofstream file(html, std::ios::binary);
        file << reportHtml(data, analysis, header);
        // Closed by hand so that a failure to flush the last buffered bytes still shows in good().
        file.close();
        written = written && file.good();
    }
    if (!written) {
        err << "tavrilo-report: the report in '" << a.outDir << "' could not be written whole (disk full?)\n";
        return 1;
    }
    const Tally& t = analysis.total;
    out << t.total() << " measurements (A " << t.a << ", B " << t.b << ", C " << t.c << ", of them " << t.none
        << " without an estimate) from " << analysis.stations.size() << " station(s), "
        << analysis.segments.size() << " segment(s)";
    if (data.readBackRows) out << ", " << data.readBackRows << " rows read back not counted";
    out << "; " << html.string() << '\n';
    // The report stands either way; 1 tells a calling script that a source had a problem.
    return problems.empty() ? 0 : 1;
}

}  // namespace Lumedra
