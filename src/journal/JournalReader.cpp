/*
 * Opens a journal read-only and hands its rows one by one to a callback. open() picks the way of
 * opening by the log files beside the journal, then accepts the current version, or a newer one
 * that still has the known columns. forEach() selects the columns in kJournalColumns order, so one
 * index serves the result column and the record's cell alike. A single record is reused for all
 * rows and its texts point into SQLite's memory, so a callback must copy what it keeps.
 */
#include "journal/JournalReader.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "journal/Sqlite.h"

namespace Lumedra {

namespace {

// A name the table lacks yields the column count, one past the last index.
constexpr std::size_t columnIndex(std::string_view name) {
    for (std::size_t i = 0; i < kJournalColumns.size(); ++i)
        if (kJournalColumns[i].name == name) return i;
    return kJournalColumns.size();
}
constexpr std::size_t kUtc = columnIndex("time_utc_ms"), kOffset = columnIndex("utc_offset_min"),
                      kEstimate = columnIndex("estimate"), kLetter = columnIndex("letter"),
                      kLow = columnIndex("limit_low"), kHigh = columnIndex("limit_high"),
                      kLarger = columnIndex("larger_is_better");

std::string selectSql(const JournalRange& range) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < kJournalColumns.size(); ++i) {
        if (i) sql += ", ";
        sql += kJournalColumns[i].name;
    }
    // The constant condition lets each bound be added with AND, whether or not another precedes
    // it.
    sql += " FROM measurement WHERE 1";
    // A range without an offset is the stations' own wall-clock time.
    const auto bound = [&](const std::optional<GivenTime>& t, const char* op) {
        if (!t) return;
        // Without an offset the row's own local time is compared: a row at UTC 0 ms with offset
        // 540 counts as 32400000, 09:00 on its station's clock.
        sql += t->hasOffset ? " AND time_utc_ms " : " AND time_utc_ms + utc_offset_min * 60000 ";
        sql += op;
        sql += ' ' + std::to_string(t->ms);
    };
    // The start is included and the end is not, so adjoining ranges share no row.
    bound(range.from, ">=");
    bound(range.to, "<");
    // Bound as a parameter, so quotes in a station name cannot break the statement. forEach()
    // binds it under the same condition.
    if (!range.station.empty()) sql += " AND station = ?1";
    sql += " ORDER BY time_utc_ms, id";
    return sql;
}

}  // namespace

std::string_view JournalRecord::cell(std::string_view column) const { return cells[columnIndex(column)]; }

struct JournalReader::Impl {
    sqlite::Connection connection;
    std::string path;
};

JournalReader::JournalReader() = default;
JournalReader::~JournalReader() = default;

bool JournalReader::looksLikeDatabase(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    // The 16 bytes are 15 characters and the terminating zero, which belongs to SQLite's file
    // header. A missing or shorter file fails the count.
    return in.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
}

std::optional<std::string> JournalReader::open(const std::string& path) {
    impl_.reset();
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    sqlite3*& db = impl->connection.db;
    // A journal closed in order has no write-ahead log beside it: read as it
    // stands, so that not even the log's side files appear. With a log (a
    // station writing, or one that crashed) it is read through the log.
    std::error_code ec;
    const bool closed =
        !std::filesystem::exists(path + "-wal", ec) && !std::filesystem::exists(path + "-shm", ec);
    std::string uri = "file:";
    for (char c : path) {
        // In a URI these would start an escape, the query or the fragment. '#' is 0x23 and becomes
        // "%23".
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789abcdef";
            uri += '%';
            uri += hex[(c >> 4) & 15];
            uri += hex[c & 15];
        } else {
            uri += c;
        }
    }
    // immutable turns off SQLite's locking and change detection; mode=ro keeps both, as a station
    // may be writing.
    uri += closed ? "?immutable=1" : "?mode=ro";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        return impl->connection.error();
    sqlite3_busy_timeout(db, 2000);
    const sqlite::JournalCheck check = sqlite::checkJournal(db);
    if (!check.error.empty()) return check.error;
    if (check.kind == sqlite::JournalKind::Empty) return std::string("is an empty database, no journal");
    if (check.kind != sqlite::JournalKind::Current) {
        // A newer journal is read when it still has every column we know.
        if (check.kind != sqlite::JournalKind::Newer) return sqlite::kindText(check);
        // Preparing resolves every column name against the file's schema without reading a row, so
        // a missing column shows up here.
        sqlite::Statement probe;
        if (sqlite3_prepare_v2(db, selectSql({}).c_str(), -1, &probe.stmt, nullptr) != SQLITE_OK)
            return sqlite::kindText(check) + " (" + impl->connection.error() + ")";
    }
    impl_ = std::move(impl);
    return std::nullopt;
}

std::optional<std::string> JournalReader::forEach(const JournalRange& range,
                                                  const std::function<void(const JournalRecord&)>& row) {
    if (!impl_) return std::string("not open");
    sqlite3* db = impl_->connection.db;
    sqlite::Statement s;
    if (sqlite3_prepare_v2(db, selectSql(range).c_str(), -1, &s.stmt, nullptr) != SQLITE_OK)
        return impl_->connection.error();
    if (!range.station.empty())
        sqlite3_bind_text(s.stmt, 1, range.station.data(), static_cast<int>(range.station.size()),
                          SQLITE_STATIC);
    JournalRecord r;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        // Numbers first: a text taken of a number stays valid, not the other way round.
        const auto real = [&](std::size_t i) {
            // SQLite reads NULL as 0.0, so the type is asked first to keep "no value" apart from
            // zero.
            return sqlite3_column_type(s.stmt, static_cast<int>(i)) == SQLITE_NULL
                       ? std::nullopt
                       : std::optional<double>(sqlite3_column_double(s.stmt, static_cast<int>(i)));
        };
        r.time = {sqlite3_column_int64(s.stmt, kUtc), sqlite3_column_int(s.stmt, kOffset)};
        r.estimate = real(kEstimate);
        r.limitLow = real(kLow);
        r.limitHigh = real(kHigh);
        r.largerIsBetter = sqlite3_column_int(s.stmt, kLarger) != 0;
        for (std::size_t i = 0; i < kJournalColumns.size(); ++i) {
            const int c = static_cast<int>(i);
            // Asked before the text is taken, since the type is undefined once SQLite has
            // converted the value.
            r.null[i] = sqlite3_column_type(s.stmt, c) == SQLITE_NULL;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, c));
            // The byte count is taken after the text, so it is the length of the UTF-8 form.
            r.cells[i] =
                text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, c)))
                     : std::string_view();
        }
        // An empty cell gives 'C', the letter a new JournalEntry starts with.
        r.letter = r.cells[kLetter].empty() ? 'C' : r.cells[kLetter][0];
        row(r);
    }
    // An error can come after some rows have already gone to the callback.
    if (rc != SQLITE_DONE) return impl_->connection.error();
    return std::nullopt;
}

}  // namespace Lumedra
