/*
 * Turns named files and folders into report points, exceptions and CSV rows. collectSources sorts
 * the paths into journals and C files. readSources takes the journals first and notes which rows
 * of each file set they hold, then adds from the C files the rows not noted there, marked
 * approximate because they know just the start time of their set. Failures come back as text, and
 * reading goes on with what is left. Points and exceptions are sorted by time at the end, while
 * the CSV rows stay in reading order.
 */
#include "tools/ReportSources.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <regex>
#include <set>

#include "base/NumberFormat.h"
#include "files/FileAccess.h"
#include "files/TextLines.h"
#include "journal/JournalTime.h"

namespace Lumedra {

namespace fs = std::filesystem;

namespace {

// Begins a header line. The comma is part of the test, so a longer first word with the same
// beginning does not match.
constexpr std::string_view kIdentification = "Tavrilo,";

// Splits at each comma without regard to quotes: "a,,b" gives three cells, a trailing comma gives
// an empty last cell, and an empty line gives one empty cell. The cells are views into the line
// and must not outlive its text.
std::vector<std::string_view> splitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

// The whole text has to be a number that fits an int. "007" gives 7, while an empty text, "12 ",
// "+5" or an overflow gives nothing.
std::optional<int> number(std::string_view text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// "2013/05/21 9:05:07", the header's date-time text.
std::optional<std::int64_t> headerTime(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> d, t;
    // At the last piece slash is npos and substr returns the whole rest, so that piece is stored
    // before the loop ends. The time below is split the same way; "9:05:07" needs no padding, as
    // number() reads 9, 5 and 7.
    for (std::string_view rest = text.substr(0, blank);;) {
        const auto slash = rest.find('/');
        d.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    for (std::string_view rest = text.substr(blank + 1);;) {
        const auto colon = rest.find(':');
        t.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos) break;
        rest = rest.substr(colon + 1);
    }
    if (d.size() != 3 || t.size() != 3) return std::nullopt;
    int v[6];
    for (int i = 0; i < 3; ++i) {
        const auto a = number(d[static_cast<std::size_t>(i)]), b = number(t[static_cast<std::size_t>(i)]);
        if (!a || !b) return std::nullopt;
        v[i] = *a;
        v[3 + i] = *b;
    }
    if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] > 23 || v[4] > 59 || v[5] > 59)
        return std::nullopt;
    return civilMs(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Accepts C, fourteen digits and .csv in upper or lower case, such as C20130521090507.csv. The
// regex is static so that it is compiled once and not for each file of a large folder.
bool isCFileName(const fs::path& p) {
    static const std::regex name("C[0-9]{14}\\.csv", std::regex::icase);
    return std::regex_match(p.filename().string(), name);
}

// A whole number of a journal cell; 0 when it holds none.
std::int64_t wholeOf(std::string_view text) {
    // from_chars leaves v alone when it fails or overflows, so the 0 stands. Text after the digits
    // is ignored: "12x" gives 12.
    std::int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Drops the leading letter, so C20130521090507.csv becomes 20130521090507.csv. This is the key
// compared with the journal's file_set cells. The file name must not be empty, or substr throws.
std::string setNameOf(const std::string& path) { return fs::path(path).filename().string().substr(1); }

}  // namespace

// A length other than 0 wins over the separator. For "A12-0007", a length of 2 gives "A1", and a
// length of 0 with the separator '-' gives "A12". A barcode shorter than the length, or without
// the separator, is its own lot; an empty or blank one has none.
std::string LotRule::lotOf(const std::string& barcode) const {
    if (barcode.empty() || barcode == " ") return {};
    if (length) return barcode.substr(0, length);
    return barcode.substr(0, barcode.find(separator));
}

// ------------------------------------------------------------------ CSV

std::optional<std::string> CsvWriter::open(const std::string& path) {
    path_ = path;
    // Binary mode keeps the "\r\n" of row() as written; text mode on Windows would turn it into
    // "\r\r\n".
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return "'" + path + "' cannot be written";
    // The buffer must be set before the first write to the stream. The byte order mark that
    // follows lets spreadsheet programs recognise UTF-8.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    std::fputs("\xEF\xBB\xBF", file_);
    return std::nullopt;
}

// Quotes a cell just when a comma, quote or line break would spoil the row, and doubles the quotes
// inside: a"b,c becomes "a""b,c".
void CsvWriter::cell(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        line_ += text;
        return;
    }
    line_ += '"';
    for (char c : text) {
        if (c == '"') line_ += '"';
        line_ += c;
    }
    line_ += '"';
}

// Does nothing when no file is open or an earlier write failed. Callers get no result here; the
// failure is remembered and close() reports it.
void CsvWriter::row(const std::vector<std::string_view>& cells) {
    if (!file_ || failed_) return;
    line_.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) line_ += ',';
        cell(cells[i]);
    }
    line_ += "\r\n";
    if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) failed_ = true;
}

// Flushing and closing are both checked, because buffered data may meet a full disk only now.
// Without an open file this returns no error, so a second call does no harm.
std::optional<std::string> CsvWriter::close() {
    if (!file_) return std::nullopt;
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !flushed || !closed) return "'" + path_ + "' could not be written whole (disk full?)";
    return std::nullopt;
}

// Releases the file if close() was not called, but a write error is then lost.
CsvWriter::~CsvWriter() {
    if (file_) std::fclose(file_);
}

// -------------------------------------------------------------- sources

void collectSources(const std::vector<std::string>& sources, SourceFiles& files,
                    std::vector<std::string>& problems) {
    // The content test comes first, so a journal may have any file name. Other files are a problem
    // just when the user named them; those met while searching a folder are passed over.
    const auto take = [&](const fs::path& p, bool named) {
        const std::string path = p.string();
        if (JournalReader::looksLikeDatabase(path))
            files.journals.push_back(path);
        else if (isCFileName(p))
            files.cFiles.push_back(path);
        else if (named)
            problems.push_back("'" + path + "' is neither a journal nor a C file of a file set");
    };
    for (const std::string& source : sources) {
        std::error_code ec;
        const fs::path p = pathFromUtf8(source);
        if (fs::is_directory(p, ec)) {
            std::vector<fs::path> found;
            // The error_code forms do not throw. An error ends the search, but the files found up
            // to then are still taken.
            for (auto it =
                     fs::recursive_directory_iterator(p, fs::directory_options::skip_permission_denied, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file(ec)) found.push_back(it->path());
            if (ec)
                problems.push_back("folder '" + source + "' could not be searched whole: " + ec.message());
            // Directory order is unspecified; sorting makes the reading order, and so the CSV
            // file, repeatable.
            std::sort(found.begin(), found.end());
            for (const fs::path& f : found) take(f, false);
        } else if (fs::is_regular_file(p, ec)) {
            take(p, true);
        } else {
            problems.push_back("'" + source + "' does not exist");
        }
    }
}

// Appends one CFileSet per header line, as a file may hold several. On an error the sets and rows
// read so far stay in the vector, and the caller uses them.
std::optional<std::string> readCFile(const std::string& path, std::vector<CFileSet>& sets) {
    TextLines file;
    if (auto error = loadTextLines(path, file)) return error;
    CFileSet* set = nullptr;
    int formulaLine = 0;  // lines of the formula block still to come
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const std::string_view line = file.lines[i];
        const auto cells = splitCells(line);
        if (line.substr(0, kIdentification.size()) == kIdentification) {
            // Growing the vector may move its elements, so the pointer is renewed with each header
            // and not used across a growth.
            set = &sets.emplace_back();
            set->firstLine = file.fileLineNumber(i);
            if (cells.size() > 1)
                if (auto t = headerTime(cells[1])) {
                    set->startWallMs = *t;
                    set->hasStart = true;
                }
            ReportContext& c = set->context;
            // A C file carries no limits, which later keeps its rows from being compared with any.
            c.limitsKnown = false;
            c.derivative = cells.size() > 2 && cells[2] == "二次微分" ? 2 : 1;
            if (cells.size() > 4) c.smoothing = cells[4];
            if (cells.size() > 6) c.segment = cells[6];
            // The next seven lines are the formula block. A new header line is tested for before
            // this count, so it starts a new set even inside the block.
            formulaLine = 7;
            continue;
        }
        if (!set) return "line " + std::to_string(file.fileLineNumber(i)) + " comes before any header line";
        if (formulaLine > 0) {
            // "切片：,<intercept>," then six "係数(k)：,<c>,波長(k)：,<w>,".
            std::string& f = set->context.formula;
            // An intercept of 1.5 followed by a line with coefficient 0.2 and wavelength 1680
            // gives "1.5;0.2@1680". Lines with both cells empty add nothing but still count as one
            // of the six.
            if (formulaLine == 7)
                f = cells.size() > 1 ? std::string(cells[1]) : std::string();
            else if (cells.size() > 3 && (!cells[1].empty() || !cells[3].empty()))
                f += ";" + std::string(cells[1]) + "@" + std::string(cells[3]);
            --formulaLine;
            continue;
        }
        // A result row: number, barcode (which may hold commas), letter, estimate, ten frame estimates, "".
        if (cells.size() < 15) return "line " + std::to_string(file.fileLineNumber(i)) + " is no result row";
        // A plain row has 15 cells, so any surplus comes from commas in the barcode. With 17
        // cells, extra is 2: cells 1 to 3 are joined again, the letter is cell 4 and the estimate
        // cell 5.
        const std::size_t extra = cells.size() - 15;
        CFileSet::Row row;
        const auto n = number(cells[0]);
        if (!n) return "line " + std::to_string(file.fileLineNumber(i)) + " has no measurement number";
        row.number = *n;
        for (std::size_t k = 1; k <= 1 + extra; ++k) {
            if (k > 1) row.barcode += ',';
            row.barcode += cells[k];
        }
        const std::string_view letter = cells[2 + extra];
        // A row without a letter counts as C and so ends up among the exceptions.
        row.letter = letter.empty() ? 'C' : letter[0];
        row.estimateText = cells[3 + extra];
        set->rows.push_back(std::move(row));
    }
    return std::nullopt;
}

namespace {

std::string limitText(const std::optional<double>& v) { return v ? formatGeneral(*v) : std::string("?"); }

// Explains an exception in order of what is known: a missing estimate first, with the stored
// reason if there is one, then missing limits, then the comparison with the C limit, whose
// direction depends on largerIsBetter.
std::string reasonOf(char letter, const std::optional<double>& estimate, const ReportContext& c,
                     std::string_view reason) {
    if (!estimate) return reason.empty() ? std::string("no estimate") : std::string(reason);
    if (!c.limitsKnown) return "judged C (limits not in the C file)";
    return "estimate " + formatFixed(*estimate, 2) + (c.largerIsBetter ? " at or below" : " at or above") +
           " the C limit " + limitText(c.high);
}

// The range includes its start and excludes its end, so adjoining ranges do not share a row. An
// end not given is open.
bool inRange(std::int64_t wallMs, const JournalRange& range) {
    // C-file rows know only their wall-clock time; a range with an offset is compared with it as it stands.
    if (range.from && wallMs < range.from->ms) return false;
    if (range.to && wallMs >= range.to->ms) return false;
    return true;
}

}  // namespace

// Journals must be read before C files, because the check for rows already taken needs their row
// numbers. Problems are collected and returned; none of them stops the reading of the other files.
std::vector<std::string> readSources(const SourceFiles& files, const JournalRange& range, const LotRule& lots,
                                     ReportData& data, CsvWriter& csv,
                                     const std::function<void(std::size_t)>& progress) {
    std::vector<std::string> problems;
    // File set -> rows a journal holds, for the sets whose C file is a source.
    std::map<std::string, std::set<std::int64_t>, std::less<>> journalled;
    // Creating the keys beforehand limits the noting of rows to sets whose C file will be read.
    // Map elements do not move, so a pointer to one stays valid.
    for (const std::string& path : files.cFiles) journalled[setNameOf(path)];
    std::vector<std::string_view> cells;
    std::size_t rows = 0;
    const auto tick = [&] {
        // Reports every 65,536 rows, counted over journals and C files together; an empty function
        // is skipped.
        if (++rows % 65536 == 0 && progress) progress(rows);
    };

    for (const std::string& path : files.journals) {
        JournalReader reader;
        if (auto error = reader.open(path)) {
            problems.push_back("journal '" + path + "' " + *error + ": left out");
            continue;
        }
        std::string currentSet;
        std::set<std::int64_t>* setRows = nullptr;
        const auto error = reader.forEach(range, [&](const JournalRecord& r) {
            ReportContext c;
            c.station = r.cell("station");
            c.low = r.limitLow;
            c.high = r.limitHigh;
            c.largerIsBetter = r.largerIsBetter;
            c.formulaFile = r.cell("formula_file");
            c.formulaHash = r.cell("formula_hash");
            c.formula = r.cell("formula");
            c.derivative = r.cell("derivative") == "2" ? 2 : 1;
            c.smoothing = r.cell("smoothing");
            c.segment = r.cell("segment");
            c.whiteHash = r.cell("white_hash");
            c.darkHash = r.cell("dark_hash");
            // A row read back is a stored measurement evaluated again, with the
            // letter the screen showed then: it goes into measurements.csv but is
            // not counted, charted or listed as a measurement of its own.
            if (r.cell("trigger") == "readback") {
                ++data.readBackRows;
            } else {
                ReportPoint p;
                p.wallMs = r.time.localMs();
                // NaN stands for a missing estimate in the point, while r.estimate itself is still
                // asked below.
                p.estimate = r.estimate.value_or(NAN);
                p.context = data.contextOf(c);
                const std::string barcode(r.cell("barcode"));
                p.lot = data.lotOf(lots.lotOf(barcode));
                p.letter = r.letter;
                data.points.push_back(p);
                const std::string_view fileSet = r.cell("file_set");
                if (!fileSet.empty()) {
                    // Neighbouring records often share a file set, so the map is searched only
                    // when the name changes. A null setRows means that no C file of this set is
                    // read.
                    if (fileSet != currentSet) {
                        currentSet = fileSet;
                        const auto known = journalled.find(fileSet);
                        setRows = known == journalled.end() ? nullptr : &known->second;
                    }
                    if (setRows) setRows->insert(wholeOf(r.cell("file_row")));
                }
                // A row is listed as an exception when it was judged C or has no estimate,
                // whatever its letter.
                if (p.letter == 'C' || !r.estimate) {
                    ReportException e;
                    e.wallMs = p.wallMs;
                    e.station = c.station;
                    e.barcode = barcode;
                    e.fileSet = fileSet;
                    e.number = wholeOf(r.cell("measurement_number"));
                    e.fileRow = wholeOf(r.cell("file_row"));
                    e.letter = p.letter;
                    e.estimate = p.estimate;
                    e.reason = reasonOf(p.letter, r.estimate, c, r.cell("reason"));
                    data.addException(std::move(e));
                }
            }
            cells.assign(r.cells.begin(), r.cells.end());
            // Two columns follow the journal's own: "0" for a row from a journal, then the path of
            // the source. C-file rows put "1" there.
            cells.push_back("0");
            cells.push_back(path);
            csv.row(cells);
            tick();
        });
        // Rows delivered before the error have already been added and stay in the report.
        if (error) problems.push_back("journal '" + path + "' could not be read to its end: " + *error);
    }

    for (const std::string& path : files.cFiles) {
        std::vector<CFileSet> sets;
        if (auto error = readCFile(path, sets)) {
            problems.push_back("C file '" + path + "': " + *error + "; the rows before it are taken");
        }
        const std::string setName = setNameOf(path);
        const auto known = journalled.find(setName);
        for (const CFileSet& set : sets) {
            // Without a start time the rows cannot be placed in the range or on the time axis. An
            // empty set is dropped without a message.
            if (!set.hasStart) {
                if (!set.rows.empty())
                    problems.push_back("C file '" + path + "' line " + std::to_string(set.firstLine) +
                                       ": the header holds no start time; its " +
                                       std::to_string(set.rows.size()) + " rows are left out");
                continue;
            }
            // The set's start time decides for all its rows. C-file rows carry no station, so
            // asking for one leaves them out entirely.
            if (!inRange(set.startWallMs, range) || !range.station.empty()) continue;
            const std::uint32_t context = data.contextOf(set.context);
            const std::string start = isoWallText(set.startWallMs);
            for (const CFileSet::Row& row : set.rows) {
                // Keeps a measurement from being counted twice. If the journals gave rows 1 to 40
                // of the set and the C file holds 1 to 50, only 41 to 50 are added.
                if (known != journalled.end() && known->second.count(row.number)) continue;
                ReportPoint p;
                p.wallMs = set.startWallMs;
                const auto estimate = parseDouble(row.estimateText);
                p.estimate = estimate.value_or(NAN);
                p.context = context;
                const std::string barcode = row.barcode == " " ? std::string() : row.barcode;
                p.lot = data.lotOf(lots.lotOf(barcode));
                p.letter = row.letter;
                p.approximate = true;
                data.points.push_back(p);
                ++data.approximateRows;
                if (p.letter == 'C' || !estimate) {
                    ReportException e;
                    e.wallMs = p.wallMs;
                    e.barcode = barcode;
                    e.fileSet = setName;
                    e.number = row.number;
                    e.fileRow = row.number;
                    e.letter = p.letter;
                    e.estimate = p.estimate;
                    e.reason =
                        reasonOf(p.letter, estimate, set.context, "no estimate (the C file gives no reason)");
                    e.approximate = true;
                    data.addException(std::move(e));
                }
                // The journal's columns, as far as a C file knows them.
                cells.assign(kJournalColumns.size() + 2, std::string_view());
                // Fills the cell by column name, so the order of kJournalColumns may change
                // without harm here. Columns not put stay empty.
                const auto put = [&](std::string_view column, std::string_view value) {
                    for (std::size_t i = 0; i < kJournalColumns.size(); ++i)
                        if (kJournalColumns[i].name == column) cells[i] = value;
                };
                // These strings need names of their own, because cells holds views that must stay
                // valid until csv.row() has copied them.
                const std::string number = std::to_string(row.number);
                const std::string derivative = std::to_string(set.context.derivative);
                const std::string letter(1, row.letter);
                put("time", start);
                put("measurement_number", number);
                put("file_set", setName);
                put("file_row", number);
                put("barcode", barcode);
                put("estimate", row.estimateText);
                put("letter", letter);
                put("formula", set.context.formula);
                put("derivative", derivative);
                put("smoothing", set.context.smoothing);
                put("segment", set.context.segment);
                cells[kJournalColumns.size()] = "1";
                cells[kJournalColumns.size() + 1] = path;
                csv.row(cells);
                tick();
            }
        }
    }
    // The sort is stable because the rows of a C-file set share one time; they keep their order in
    // the file. Sorting moves the points, so an index into data.points taken earlier would no
    // longer fit.
    std::stable_sort(data.points.begin(), data.points.end(),
                     [](const ReportPoint& a, const ReportPoint& b) { return a.wallMs < b.wallMs; });
    std::stable_sort(data.exceptions.begin(), data.exceptions.end(),
                     [](const ReportException& a, const ReportException& b) { return a.wallMs < b.wallMs; });
    return problems;
}

}  // namespace Lumedra
