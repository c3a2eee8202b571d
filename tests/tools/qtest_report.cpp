// tavrilo-report end to end: journals and file sets of a folder in, a
// report, pictures and a CSV out whose counts match the sources; bad sources
// said with their exit codes; the sources untouched.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "base/TextEncoding.h"
#include "journal/Journal.h"
#include "journal/JournalTime.h"
#include "support/TempDir.h"
#include "tools/ReportAnalysis.h"
#include "tools/ReportSources.h"
#include "tools/Reporting.h"

namespace Lumedra {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A station's measurement at hh:mm of 2026-12-14 (UTC+9).
JournalEntry entry(const std::string& station, int hour, int minute, std::optional<double> estimate, int row,
                   double low = 10, double high = 20) {
    // Every entry names the same file set and uses the row as its measurement number and its file
    // row alike, which is how a C file's rows can be matched with the journal.
    JournalEntry e;
    // The wall clock time less nine hours is the UTC instant, and the offset is kept beside it in
    // minutes. 8:00 becomes 23:00 UTC of 13 December with 540, which the CSV shows again as
    // 08:00:00.000+09:00.
    e.time = {civilMs(2026, 12, 14, hour, minute, 0) - 9 * 3'600'000, 9 * 60};
    e.station = station;
    e.programVersion = "1.0";
    e.trigger = JournalTrigger::Barcode;
    e.measurementNumber = row;
    e.fileSet = "20261214080000.csv";
    e.fileRow = row;
    // Row 1 gives LOT1-1 and row 2 gives LOT0-2, the same barcodes DayFolder writes into its C
    // file for those rows.
    e.barcode = "LOT" + std::to_string(row % 2) + "-" + std::to_string(row);
    e.estimate = estimate;
    if (!estimate) e.reason = "白基準がありません";
    e.limitLow = low;
    e.limitHigh = high;
    // The low limit belongs to B and the high limit to C: with 10 and 20, an estimate of 9 is A,
    // 10 is B and 20 is C. An entry without an estimate is C whatever the limits are.
    e.letter = estimate ? (*estimate < low ? 'A' : *estimate < high ? 'B' : 'C') : 'C';
    e.formulaFile = "/st/demo.fcd";
    e.formulaHash = "sha256:aa";
    e.formula = "1;2@700";
    e.smoothing = e.segment = "8";
    return e;
}

// Builds a C file of one set in CP932: the header, the intercept 1, six coefficient lines of which
// only the first is filled (2 at 700), and the rows. That is the formula "1;2@700" which entry()
// records. A second call's result can be appended to make a file of two sets.
std::string cFile(const std::string& header, const std::vector<std::string>& rows) {
    std::string text = header + "\r\n\r\n切片：,1,\r\n";
    for (int k = 1; k <= 6; ++k)
        text += "係数(" + std::to_string(k) + ")：," + (k == 1 ? "2" : "") + ",波長(" + std::to_string(k) +
                ")：," + (k == 1 ? "700" : "") + ",\r\n";
    text += "\r\n";
    // A row is given as number, barcode, letter and estimate, and the ten zero cells follow. A row
    // without an estimate must end in a comma, as "13, ,C," does, or its estimate cell would be
    // taken by the first zero.
    for (const std::string& r : rows) text += r + ",0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\r\n";
    return utf8ToCp932(text);
}

// Maps the path of each regular file to its bytes, so comparing two snapshots shows changed
// contents as well as files added or removed. Folders and file times are not compared.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().string()] = TempDir::read(e.path().string());
    return files;
}

struct ToolRun {
    int code;
    std::string out, err;
};
// Runs the tool inside the test process with string streams in place of the console, so a test can
// check the exit code and both outputs.
ToolRun report(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = runReport(args, out, err, false);
    return {code, out.str(), err.str()};
}

// Splits at line feeds and knows nothing of quoted cells, so a line break within a cell would
// count as another line. The byte order mark stays at the start of the first line, and the line
// break at the end of the file adds no empty line.
std::vector<std::string> csvLines(const std::string& path) {
    const std::string text = TempDir::read(path);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A station folder: its journal (two stations' rows, a change of limits) and
// its data folder with a C file the journal covers, one it does not, and one
// without a start time.
struct DayFolder {
    // Must stay before station, whose initializer asks it for the path.
    TempDir dir;
    fs::path station = dir.path() / "station";
    // The checks here are EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow.
    DayFolder() {
        fs::create_directories(station / "data");
        Journal journal;
        EXPECT_EQ(journal.open((station / "Tavrilo-journal.sqlite").string()), std::nullopt);
        // Under the limits 10 and 20 these are one A (9), one C (25) and six B.
        const double estimates[] = {12, 13, 9, 14, 25, 12.5, 13.5, 11};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(journal.append(entry("LINE-1", 8, i, estimates[i], i + 1)), std::nullopt);
        // The ninth row has no estimate, so it gets the letter C and a reason the HTML report has
        // to show.
        EXPECT_EQ(journal.append(entry("LINE-1", 8, 8, std::nullopt, 9)), std::nullopt);
        // The limits change at 9:00.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(journal.append(entry("LINE-1", 9, i, 15.0 + i, 10 + i, 12, 18)), std::nullopt);
        // Below its own low limit of 5, so the letter is A. It is appended after the 9:00 rows
        // although its time is 8:30, so the journal's order is not the order of time.
        EXPECT_EQ(journal.append(entry("LINE-2", 8, 30, 3.0, 1, 5, 8)), std::nullopt);
        journal.close();
        // Rows 1 and 2 of this set are in the journal; row 13 is not.
        dir.write("station/data/C20261214080000.csv",
                  cFile("Tavrilo,2026/12/14 8:00:00,一次微分,スムージング：,8,セグメント：,8,",
                        {"1,LOT1-1,B,12.00", "2,LOT0-2,B,13.00", "13, ,C,"}));
        // A set saved by a station without a journal.
        dir.write("station/data/C20261213070000.csv",
                  cFile("Tavrilo,2026/12/13 7:00:00,二次微分,スムージング：,4,セグメント：,6,",
                        {"1,X,A,1.00", "2,Y,B,2.00"}));
        // A header whose time the report cannot read.
        dir.write(
            "station/data/C20261213070500.csv",
            cFile("Tavrilo,13.12.2026 07:05,一次微分,スムージング：,8,セグメント：,8,", {"1,Z,A,1.00"}));
    }
};

TEST(Report, StationFolderGivesReportCsvAndPicturesMatchingTheSources) {
    DayFolder day;
    const auto before = snapshot(day.station);
    // The report goes beside the station folder, not into it; otherwise its own files would show
    // up in the second snapshot.
    const fs::path out = day.dir.path() / "report";
    const ToolRun run = report({"--out", out.string(), day.station.string()});
    EXPECT_EQ(run.code, 1) << run.err;  // the set without a start time is said
    EXPECT_NE(run.err.find("C20261213070500.csv' line 1: the header holds no start time"), std::string::npos)
        << run.err;
    EXPECT_EQ(snapshot(day.station), before) << "the report changed a source";

    // 13 journal rows, the C row 13 that the journal lacks, and the 2 rows of the set without a journal.
    const auto lines = csvLines((out / "measurements.csv").string());
    // ASSERT, because the next checks index into the lines.
    ASSERT_EQ(lines.size(), 1u + 13 + 1 + 2);
    EXPECT_EQ(lines[0].substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(lines[0].substr(3, 8), "id,time,");
    // The first data line is a journal row of 14 December although the set of 13 December is
    // older, so the lines do not simply follow the time.
    EXPECT_NE(lines[1].find("2026-12-14T08:00:00.000+09:00"), std::string::npos);
    int approximate = 0;  // the CSV's last two cells: time approximate, source
    for (const std::string& l : lines)
        approximate += l.find(",1," + (day.station / "data").string()) != std::string::npos;
    EXPECT_EQ(approximate, 3);

    const std::string html = TempDir::read((out / "report.html").string());
    EXPECT_NE(html.find("Western Electric"), std::string::npos);
    EXPECT_NE(html.find("Station LINE-1"), std::string::npos);
    EXPECT_NE(html.find("Station LINE-2"), std::string::npos);
    // LINE-1 goes from 10 and 20 to 12 and 18 once, at 9:00. The different limits of LINE-2 must
    // not count as a change.
    EXPECT_NE(html.find("changed 1 times"), std::string::npos);
    EXPECT_NE(html.find("limits 10 / 20 → 12 / 18"), std::string::npos);
    EXPECT_NE(html.find("白基準がありません"), std::string::npos);
    EXPECT_NE(html.find("estimate 25.00 at or above the C limit 20"), std::string::npos);
    EXPECT_NE(html.find("3 measurements come from C files without a journal"), std::string::npos);
    EXPECT_TRUE(fs::exists(out / "estimates-1.png"));
    // The third histogram belongs to the third station of the summary: the C files' rows count as
    // a station beside LINE-1 and LINE-2.
    EXPECT_TRUE(fs::exists(out / "histogram-3.png"));
    EXPECT_FALSE(fs::exists(out / "measurements.csv.part"));
    // The letters counted from the sources above: journal A 2, B 9, C 2; C files A 1, B 1, C 1.
    EXPECT_NE(
        run.out.find("16 measurements (A 3, B 10, C 3, of them 2 without an estimate) from 3 station(s)"),
        std::string::npos)
        << run.out;
}

// "データ読込" evaluates saved rows again and they carry the letter the screen
// showed: journalled for the record, but no new measurements of the shift.
TEST(Report, RowsReadBackAreInTheCsvButNotCountedAsMeasurements) {
    TempDir dir;
    const fs::path station = dir.path() / "station";
    fs::create_directories(station);
    Journal journal;
    ASSERT_EQ(journal.open((station / "Tavrilo-journal.sqlite").string()), std::nullopt);
    ASSERT_EQ(journal.append(entry("LINE-1", 8, 0, 12.0, 1)), std::nullopt);  // B
    ASSERT_EQ(journal.append(entry("LINE-1", 8, 1, 25.0, 2)), std::nullopt);  // C, shown at the end
    for (int row = 1; row <= 2; ++row) {
        JournalEntry readBack = entry("LINE-1", 8, 2, row == 1 ? 12.0 : 25.0, row);
        readBack.trigger = JournalTrigger::ReadBack;
        readBack.fileSet.clear();
        // Row 1 with its 12.0 would be B by the limits. If the rows read back were counted, the
        // summary would say C 3 instead of C 1.
        readBack.letter = 'C';  // the letter shown when the file was read
        ASSERT_EQ(journal.append(readBack), std::nullopt);
    }
    journal.close();

    const fs::path out = dir.path() / "report";
    const ToolRun run = report({"--out", out.string(), station.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("2 measurements (A 0, B 1, C 1, of them 0 without an estimate) from 1 station(s)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("2 rows read back not counted"), std::string::npos) << run.out;
    // The header, the two measurements and the two rows read back.
    EXPECT_EQ(csvLines((out / "measurements.csv").string()).size(), 1u + 4);
    const std::string html = TempDir::read((out / "report.html").string());
    EXPECT_NE(html.find("2 rows read back from saved data"), std::string::npos);
}

TEST(Report, RangeAndStationSelectRows) {
    DayFolder day;
    // The journal itself is the source here, not the folder, so the C files add no rows and 13 is
    // the most a case can select.
    const fs::path journal = day.station / "Tavrilo-journal.sqlite";
    struct Case {
        std::vector<std::string> options;
        int code;
        std::size_t rows;  // CSV rows without the header
    };
    // The start of a range is included and its end is not: up to 08:05 leaves the five rows from
    // 8:00 to 8:04. The times with a Z are UTC, so 00:00Z to 00:02Z selects the rows of 9:00 and
    // 9:01.
    const Case cases[] = {
        {{"--from", "2026-12-14T09:00"}, 0, 3},
        {{"--to", "2026-12-14T08:05"}, 0, 5},
        {{"--from", "2026-12-14T00:00Z", "--to", "2026-12-14T00:02Z"}, 0, 2},  // 9:00 and 9:01 local
        {{"--station", "LINE-2"}, 0, 1},
        {{"--from", "2027-01-01"}, 1, 0},  // nothing in the range: nothing written
    };
    int n = 0;
    for (const Case& c : cases) {
        // A folder for each case, because the tool refuses an output that exists.
        const fs::path out = day.dir.path() / ("out" + std::to_string(n++));
        std::vector<std::string> args = {"--out", out.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(journal.string());
        const ToolRun run = report(args);
        EXPECT_EQ(run.code, c.code) << c.options[0] << run.err;
        if (c.rows == 0) {
            EXPECT_FALSE(fs::exists(out / "measurements.csv"));
            EXPECT_NE(run.err.find("no measurement in the range asked"), std::string::npos) << run.err;
            continue;
        }
        EXPECT_EQ(csvLines((out / "measurements.csv").string()).size(), c.rows + 1) << c.options[0];
    }
}

TEST(Report, BadInputIsSaidWithItsExitCode) {
    DayFolder day;
    const std::string journal = (day.station / "Tavrilo-journal.sqlite").string();
    // The length 16 keeps the zero byte that ends SQLite's file signature; without it the string
    // would stop before that byte. The file therefore starts like a database, and only what
    // follows is unreadable.
    const std::string damaged =
        day.dir.write("damaged.sqlite", std::string("SQLite format 3\0", 16) + std::string(600, 'x'));
    const std::string foreign = day.dir.file("foreign.sqlite");
    {
        // A sound database with a table of its own but no journal, so the refusal has to come from
        // its content and not from SQLite.
        sqlite3* db = nullptr;
        sqlite3_open(foreign.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string out = day.dir.file("out");
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* said;
    };
    // Exit code 2 stands for a call that cannot be carried out as given, 1 for a source that could
    // not be used. The damaged and the foreign case also name the good journal and have folders of
    // their own, since a report can still come out of them.
    const Case cases[] = {
        {{journal}, 2, "--out DIR is needed"},
        {{"--out", out}, 2, "no SOURCE given"},
        {{"--out", out, "--from", "2026-12-14T10:00", "--to", "2026-12-14T09:00", journal}, 2, "is empty"},
        {{"--out", out, "--from", "14.12.2026", journal}, 2, "is no time"},
        {{"--out", out, "--lot", "0", journal}, 2, "--lot takes"},
        {{"--out", out, "--bogus", journal}, 2, "unknown option --bogus"},
        {{"--out", out, day.dir.file("missing.sqlite")}, 1, "does not exist"},
        {{"--out", out + "d", damaged, journal}, 1, "damaged.sqlite' file is not a database: left out"},
        {{"--out", out + "f", foreign, journal}, 1, "no journal of this program"},
    };
    for (const Case& c : cases) {
        const ToolRun run = report(c.args);
        EXPECT_EQ(run.code, c.code) << c.said << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    // The report of the damaged case was still made from the good journal.
    EXPECT_TRUE(fs::exists(out + "d/report.html"));
    // An output that exists is never written over.
    const ToolRun again = report({"--out", out + "d", journal});
    EXPECT_EQ(again.code, 2);
    EXPECT_NE(again.err.find("exists; nothing written"), std::string::npos);
}

TEST(Report, LockedJournalIsSaidAndLeftAlone) {
    DayFolder day;
    const std::string journal = (day.station / "Tavrilo-journal.sqlite").string();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(journal.c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone would still let readers in. The exclusive locking mode,
    // set before the database is first used, keeps them out in that mode too.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    const ToolRun run = report({"--out", day.dir.file("out"), journal});
    // The lock is held during the whole run and given up before the checks, so a failed check
    // leaves no open connection behind.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("locked"), std::string::npos) << run.err;
}

TEST(Report, WesternElectricRules) {
    struct Case {
        const char* name;
        std::vector<double> z;  // values with centre 0 and sigma 1
        // One number for each value: 0 for no signal, otherwise the rule that this value
        // completes.
        std::vector<std::uint8_t> rules;
    };
    // A signal stands at the value that completes the pattern, not at those before it: 2.5, 0.1,
    // 2.1 marks only the third. The eighth value on one side gives rule 4, and the ninth, on the
    // other side, ends the run. A NAN keeps its place in the result with 0.
    const Case cases[] = {
        {"beyond 3 sigma", {0.5, -0.5, 3.2, 0.1}, {0, 0, 1, 0}},
        {"two of three beyond 2", {2.5, 0.1, 2.1}, {0, 0, 2}},
        {"two beyond 2 on both sides is no signal", {2.5, -2.5, 0.1}, {0, 0, 0}},
        {"four of five beyond 1", {1.5, 1.2, -0.3, 1.1, 1.4}, {0, 0, 0, 0, 3}},
        {"eight on one side", {0.1, 0.2, 0.1, 0.3, 0.2, 0.1, 0.2, 0.3, -0.1}, {0, 0, 0, 0, 0, 0, 0, 4, 0}},
        {"no estimate skipped", {2.5, NAN, 2.2}, {0, 0, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(runRuleSignals(c.z, 0.0, 1.0), c.rules) << c.name;
    // With sigma 0 no distance can be given in sigmas, so nothing is marked.
    EXPECT_EQ(runRuleSignals({5, 5, 5}, 5.0, 0.0), (std::vector<std::uint8_t>{0, 0, 0})) << "no spread";
}

TEST(Report, CFileRowsWithCommasInTheBarcodeAndTwoSets) {
    TempDir dir;
    // The second header starts a new set within the same file. In the first set's row the barcode
    // has a comma of its own, which gives the row one cell more than usual.
    const std::string path = dir.write(
        "C20261214080000.csv",
        cFile("Tavrilo,2026/12/14 8:00:00,一次微分,スムージング：,8,セグメント：,8,", {"1,A,B-7,A,1.50"}) +
            cFile("Tavrilo,2026/12/14 8:00:00,二次微分,スムージング：,4,セグメント：,4,", {"1, ,C,"}));
    std::vector<CFileSet> sets;
    ASSERT_EQ(readCFile(path, sets), std::nullopt);
    ASSERT_EQ(sets.size(), 2u);
    ASSERT_EQ(sets[0].rows.size(), 1u);
    // The barcode takes everything between the row number and the letter, so the letter and the
    // estimate after it are still found.
    EXPECT_EQ(sets[0].rows[0].barcode, "A,B-7");
    EXPECT_EQ(sets[0].rows[0].letter, 'A');
    EXPECT_EQ(sets[0].rows[0].estimateText, "1.50");
    EXPECT_EQ(sets[0].context.formula, "1;2@700");
    EXPECT_EQ(sets[1].context.derivative, 2);
    EXPECT_EQ(sets[1].rows[0].estimateText, "");
    // Compared without the nine hours entry() subtracts: a C file's header names no time zone, so
    // its start stays a wall clock time.
    EXPECT_EQ(sets[1].startWallMs, civilMs(2026, 12, 14, 8, 0, 0));
    // With the length 0 the lot ends at the separator. A length of 3 takes the first three
    // characters and does not wait for the separator, so LOT77-1 gives LOT and not LOT77. A blank
    // barcode has no lot.
    EXPECT_EQ((LotRule{0, '-'}.lotOf("A,B-7")), "A,B");
    EXPECT_EQ((LotRule{3, '-'}.lotOf("LOT77-1")), "LOT");
    EXPECT_EQ((LotRule{0, '-'}.lotOf(" ")), "");
}

}  // namespace
}  // namespace Lumedra
