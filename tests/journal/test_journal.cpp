// The journal file: rows as written, one transaction each, versions and
// damage said plainly, and a failure that reaches the caller, not the
// measurement.

#include <gtest/gtest.h>
#include <sqlite3.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <vector>

#include "journal/Journal.h"
#include "journal/JournalReader.h"
#include "journal/JournalWriter.h"
#include "support/TempDir.h"

namespace Lumedra {
namespace {

using test::TempDir;

// Entry n lies n seconds after 00:05:07.123 UTC with an offset of 540 minutes, so n = 1 reads
// 09:05:08.123+09:00. Without an estimate the entry carries a reason and the letter C instead. The
// source fields stay unset, and a test relies on them reading back as empty.
JournalEntry sampleEntry(int n, std::optional<double> estimate = 12.5) {
    JournalEntry e;
    e.time = {civilMs(2026, 12, 14, 0, 5, 7, 123) + n * 1000, 9 * 60};
    e.station = "LINE-3";
    e.programVersion = "1.0";
    e.screen = JournalScreen::Inspection;
    e.trigger = JournalTrigger::Barcode;
    e.measurementNumber = n;
    e.fileSet = "20261214090500.csv";
    e.fileRow = n;
    e.barcode = "LOT7-" + std::to_string(n);
    e.estimate = estimate;
    if (!estimate) e.reason = "no white reference";
    e.letter = estimate ? 'B' : 'C';
    e.limitLow = 10.0;
    e.limitHigh = 20.0;
    e.formulaFile = "/f/demo.fcd";
    e.formulaHash = "abc";
    e.formula = "1.5;2@700";
    e.derivative = 2;
    e.smoothing = "8";
    e.segment = "8";
    e.integrationTime = "100";
    e.frames = 10;
    e.discarded = 2;
    e.whiteFile = "/w.csv";
    e.whiteHash = "w1";
    e.darkFile = "/d.csv";
    e.darkHash = "d1";
    e.unitId = "U-42";
    return e;
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. The default range
// sets no bounds and no station, so it gives all rows.
std::vector<std::string> readTimes(const std::string& path, const JournalRange& range = {}) {
    JournalReader reader;
    EXPECT_EQ(reader.open(path), std::nullopt);
    std::vector<std::string> times;
    EXPECT_EQ(reader.forEach(range, [&](const JournalRecord& r) { times.emplace_back(r.cell("time")); }),
              std::nullopt);
    return times;
}

// Runs SQL on a journal from outside, as another program would.
void poke(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves poke only; the calling test goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(Journal, RowReadsBackWithEveryFieldAndItsOffset) {
    TempDir dir;
    const std::string path = dir.file("j.sqlite");
    Journal journal;
    ASSERT_EQ(journal.open(path), std::nullopt);
    ASSERT_EQ(journal.append(sampleEntry(1)), std::nullopt);
    ASSERT_EQ(journal.append(sampleEntry(2, std::nullopt)), std::nullopt);
    // Closed before reading, so the reader sees what is in the file and nothing depends on the
    // open writer.
    journal.close();

    JournalReader reader;
    ASSERT_EQ(reader.open(path), std::nullopt);
    std::vector<std::vector<std::string>> rows;
    std::vector<JournalRecord> typed;
    ASSERT_EQ(reader.forEach({},
                             [&](const JournalRecord& r) {
                                 // The cells are copied into strings while the callback runs; from
                                 // the kept records only the number and time fields are used
                                 // later.
                                 rows.emplace_back(r.cells.begin(), r.cells.end());
                                 typed.push_back(r);
                             }),
              std::nullopt);
    ASSERT_EQ(rows.size(), 2u);
    // Finds the column's position by name, which relies on the cells standing in the order of
    // kJournalColumns. An unknown name gives "?", so the comparison fails visibly.
    const auto cell = [&](std::size_t row, std::string_view column) {
        for (std::size_t i = 0; i < kJournalColumns.size(); ++i)
            if (kJournalColumns[i].name == column) return rows[row][i];
        return std::string("?");
    };
    EXPECT_EQ(cell(0, "time"), "2026-12-14T09:05:08.123+09:00");
    EXPECT_EQ(cell(0, "screen"), "inspection");
    EXPECT_EQ(cell(0, "trigger"), "barcode");
    EXPECT_EQ(cell(0, "barcode"), "LOT7-1");
    EXPECT_EQ(cell(0, "estimate"), "12.5");
    EXPECT_EQ(cell(0, "reason"), "");
    EXPECT_EQ(cell(0, "letter"), "B");
    EXPECT_EQ(cell(0, "unit_id"), "U-42");
    EXPECT_EQ(cell(0, "white_hash"), "w1");
    EXPECT_EQ(cell(0, "file_row"), "1");
    EXPECT_EQ(cell(0, "source_file"), "");
    // A missing estimate is an empty cell and an empty optional, not 0, which would pass for a
    // measured value.
    EXPECT_EQ(cell(1, "estimate"), "");
    EXPECT_EQ(cell(1, "reason"), "no white reference");
    EXPECT_EQ(cell(1, "letter"), "C");
    EXPECT_FALSE(typed[1].estimate.has_value());
    EXPECT_EQ(typed[0].estimate, 12.5);
    EXPECT_EQ(typed[0].limitHigh, 20.0);
    EXPECT_EQ(typed[0].time.offsetMinutes, 540);
}

TEST(Journal, TimeRangeOnWallClockOrWithOffsetAndStation) {
    TempDir dir;
    const std::string path = dir.file("j.sqlite");
    Journal journal;
    ASSERT_EQ(journal.open(path), std::nullopt);
    // Rows at 09:05:07.123 to 09:05:11.123, one second apart.
    for (int n = 0; n < 5; ++n) ASSERT_EQ(journal.append(sampleEntry(n)), std::nullopt);
    // Same day but another station, at 09:05:16.123, so it lies outside the time ranges below and
    // only the station filter finds it.
    JournalEntry other = sampleEntry(9);
    other.station = "LINE-4";
    ASSERT_EQ(journal.append(other), std::nullopt);
    journal.close();

    // Wall clock 09:05:09 ... 09:05:11 of the station's own zone.
    JournalRange wall{parseGivenTime("2026-12-14T09:05:09"), parseGivenTime("2026-12-14T09:05:11"), ""};
    // The row at 09:05:11.123 is past the end of 09:05:11 and stays out, which leaves n = 2 and n
    // = 3.
    EXPECT_EQ(readTimes(path, wall),
              (std::vector<std::string>{"2026-12-14T09:05:09.123+09:00", "2026-12-14T09:05:10.123+09:00"}));
    // The same moments given in UTC.
    JournalRange utc{parseGivenTime("2026-12-14T00:05:09Z"), parseGivenTime("2026-12-14T00:05:11Z"), ""};
    // 00:05:09Z is 09:05:09+09:00, so a bound with an offset is compared as a moment and one
    // without as the station's clock reading.
    EXPECT_EQ(readTimes(path, utc), readTimes(path, wall));
    EXPECT_EQ(readTimes(path, {std::nullopt, std::nullopt, "LINE-4"}).size(), 1u);
    EXPECT_TRUE(readTimes(path, {parseGivenTime("2027-01-01"), std::nullopt, ""}).empty());
}

TEST(Journal, OtherVersionsAndOtherFilesAreRefusedWithTheirReason) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;     // a file as it stands, or
        const char* sql;       // SQL run on a fresh journal
        const char* expected;  // in the writer's and the reader's message
    };
    // Where sql is set, the file starts as a valid journal and a single header value is changed.
    // The damaged case passes the length 16 because the SQLite header ends in a zero byte that
    // would otherwise be lost.
    const Case cases[] = {
        {"newer", "", "PRAGMA user_version = 7", "newer than this program's version 1"},
        {"older", "", "PRAGMA user_version = 0", "does not know"},
        {"foreign", "", "PRAGMA application_id = 5", "no journal of this program"},
        {"damaged", std::string("SQLite format 3\0", 16) + std::string(4000, 'x'), nullptr, "not a database"},
        {"text", "Tavrilo,2013/05/21\r\n", nullptr, "not a database"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".sqlite");
        if (c.sql) {
            Journal fresh;
            ASSERT_EQ(fresh.open(path), std::nullopt);
            // The journal has to let go of the file before poke changes it through a connection of
            // its own.
            fresh.close();
            poke(path, c.sql);
        } else {
            dir.write(std::string(c.name) + ".sqlite", c.bytes);
        }
        // Taken after the preparation and compared at the end, so both the refused writer and the
        // reader must leave every byte as it was.
        const std::string before = TempDir::read(path);
        Journal journal;
        const auto written = journal.open(path);
        ASSERT_TRUE(written.has_value()) << c.name;
        EXPECT_NE(written->find(c.expected), std::string::npos) << *written;
        // The path belongs in the message, so that whoever reads it knows which file is meant.
        EXPECT_NE(written->find(path), std::string::npos) << *written;
        EXPECT_FALSE(journal.isOpen());
        JournalReader reader;
        const auto read = reader.open(path);
        // Writer and reader differ here: version 7 is refused for writing, since a row might not
        // fit its rules, but can still be read.
        if (std::string(c.name) == "newer") {
            // A newer journal that still has our columns is read.
            EXPECT_EQ(read, std::nullopt);
        } else {
            ASSERT_TRUE(read.has_value()) << c.name;
            EXPECT_NE(read->find(c.expected), std::string::npos) << *read;
        }
        EXPECT_EQ(TempDir::read(path), before) << c.name << ": the refused file was changed";
    }
}

TEST(Journal, LockedJournalIsSaidAndTheRowComesLater) {
    TempDir dir;
    const std::string path = dir.file("j.sqlite");
    {
        // Creates the journal first, so the lock below is taken on a finished file and the writer
        // fails on the lock alone.
        Journal journal;
        ASSERT_EQ(journal.open(path), std::nullopt);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Holds the write lock until the COMMIT below; until then no other connection can write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    // The writer calls back from its own thread, so told is shared and needs the mutex. Both are
    // declared outside the writer's block to outlive it.
    std::mutex m;
    std::vector<std::string> told;
    {
        JournalWriter writer(path, [&](bool failing, const std::string& t) {
            std::lock_guard lock(m);
            told.push_back((failing ? "failing: " : "works: ") + t);
        });
        writer.record(sampleEntry(1));
        // Waits until the row has been tried, so the report is already in told when it is checked.
        writer.flush();
        {
            // The lock ends with this small block. Held across the next flush, it would block the
            // callback that flush may be waiting for.
            std::lock_guard lock(m);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("locked"), std::string::npos) << told[0];
        }
        writer.record(sampleEntry(2));  // still locked: said once, not again
        writer.flush();
        {
            std::lock_guard lock(m);
            EXPECT_EQ(told.size(), 1u);
        }
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // One new row after the lock is gone is enough to bring out the two that waited. The
        // change back to working is told once, with an empty text.
        writer.record(sampleEntry(3));
        writer.flush();
        // Declared after the writer, so it is released first and the writer's end can still call
        // back.
        std::lock_guard lock(m);
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[1], "works: ");
    }
    EXPECT_EQ(readTimes(path).size(), 3u);  // nothing lost
}

#ifndef _WIN32
// A full volume, made with the process's file size limit: every write past it
// fails as it would on a full disk, and lifting it is the room coming back.
class FileSizeLimit {
public:
    // The limit holds for the whole process, so while such an object lives, any file the test
    // writes is bound by it too.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed station
        rlimit limited = before_;
        // Only the soft limit is lowered. The hard limit stays, because an ordinary process can't
        // raise it again and the destructor could not restore the old state.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler; the other way round, a write in between
        // could end the process.
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit before_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(Journal, FullDiskIsSaidOnceAndTheRowsComeWhenThereIsRoomAgain) {
    TempDir dir;
    const std::string path = dir.file("j.sqlite");
    std::mutex m;
    std::vector<std::string> told;
    {
        JournalWriter writer(path, [&](bool failing, const std::string& t) {
            std::lock_guard lock(m);
            told.push_back((failing ? "failing: " : "works: ") + t);
        });
        // Row 1 goes in before the limit and causes no message: success is told only after a
        // failure, as the count of one below shows.
        writer.record(sampleEntry(1));
        writer.flush();
        {
            // Rows 2 and 3 are both tried under the limit; leaving the block lifts it, and row 4
            // then finds room.
            FileSizeLimit full(1024);
            writer.record(sampleEntry(2));
            writer.flush();
            writer.record(sampleEntry(3));
            writer.flush();
        }
        {
            std::lock_guard lock(m);
            ASSERT_EQ(told.size(), 1u);  // said once, not per row
            // rfind with position 0 asks whether the text begins with "failing: ". The rest isn't
            // compared.
            EXPECT_EQ(told[0].rfind("failing: ", 0), 0u) << told[0];
        }
        writer.record(sampleEntry(4));
        writer.flush();
        std::lock_guard lock(m);
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[1], "works: ");
    }
    EXPECT_EQ(readTimes(path).size(), 4u);  // the rows that waited are all there
}
#endif

TEST(Journal, UnwritablePlaceIsSaidAndNothingThrows) {
    TempDir dir;
    std::vector<std::string> told;
    {
        // No mutex in this callback, because told is read only after the writer's block has ended.
        JournalWriter writer(dir.file("no/such/folder/j.sqlite"),
                             [&](bool, const std::string& t) { told.push_back(t); });
        writer.record(sampleEntry(1));
        writer.flush();
    }
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told[0].find("no/such/folder/j.sqlite"), std::string::npos) << told[0];
}

TEST(Journal, WriterKeepsEveryRowAcrossItsEnd) {
    TempDir dir;
    const std::string path = dir.file("j.sqlite");
    {
        // The callback may be null; rows are written all the same.
        JournalWriter writer(path, nullptr);
        for (int n = 0; n < 200; ++n) writer.record(sampleEntry(n));
    }  // no flush: the end writes what waits
    // A count below 200 would mean that the writer's end dropped rows still waiting.
    EXPECT_EQ(readTimes(path).size(), 200u);
}

// A process that dies is made with fork(); SQLite keeps the same promise on Windows.
#ifndef _WIN32
TEST(Journal, CommittedRowsSurviveAProcessThatDiesMidWay) {
    TempDir dir;
    const std::string path = dir.file("j.sqlite");
    // A child writes three rows and dies without closing anything.
    const pid_t child = fork();
    // The child reports through its exit code, as a gtest failure recorded in it would never reach
    // the parent: 2 for a failed open, 3 for a failed append.
    if (child == 0) {
        Journal journal;
        if (journal.open(path)) _exit(2);
        for (int n = 0; n < 3; ++n)
            if (journal.append(sampleEntry(n))) _exit(3);
        // Unlike a return, _exit runs no destructors, so the journal is never closed, as in a
        // crash after the third append.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Checked first, because the exit code means something only if the child wasn't ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readTimes(path).size(), 3u);
    // And the station writes on after it.
    Journal journal;
    // Opening has to cope with whatever the dead process left beside the file.
    ASSERT_EQ(journal.open(path), std::nullopt);
    EXPECT_EQ(journal.append(sampleEntry(4)), std::nullopt);
}
#endif

TEST(JournalTime, GivenTimesAndIsoTexts) {
    // The first field is UTC, so five hours are added to 03:04:05.006 for the text at -05:00 to
    // show that time again.
    EXPECT_EQ(isoText({civilMs(2026, 1, 2, 3, 4, 5, 6) + 5 * 3'600'000 / 1, -5 * 60}),
              "2026-01-02T03:04:05.006-05:00");
    const auto wall = parseGivenTime("2026-12-14 06:30");
    ASSERT_TRUE(wall);
    EXPECT_FALSE(wall->hasOffset);
    // Without an offset, ms holds the clock reading as if it were UTC, and hasOffset tells the two
    // meanings apart.
    EXPECT_EQ(wall->ms, civilMs(2026, 12, 14, 6, 30, 0));
    const auto zoned = parseGivenTime("2026-12-14T06:30:00.250+09:00");
    ASSERT_TRUE(zoned);
    EXPECT_TRUE(zoned->hasOffset);
    // 06:30 at +09:00 is 21:30 UTC of the day before, so the date changes as well.
    EXPECT_EQ(zoned->ms, civilMs(2026, 12, 13, 21, 30, 0, 250));
    // Among them are a month 13, a 30 February, an hour 25, an offset with one digit and a letter
    // after a complete time. Each must be refused whole, not read up to the bad part.
    for (const char* bad : {"", "2026-13-01", "2026-02-30", "2026-12-14T25:00", "2026-12-14T06:30+9",
                            "yesterday", "2026-12-14T06:30:00x"})
        EXPECT_FALSE(parseGivenTime(bad)) << bad;
    const JournalTime now = journalNow();
    // Checks the unit and the epoch: a value in seconds would be far too small. It needs a machine
    // whose clock is set past the start of 2026.
    EXPECT_GT(now.utcMs, civilMs(2026, 1, 1, 0, 0, 0));
}

}  // namespace
}  // namespace Lumedra
