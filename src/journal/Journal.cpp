/*
 * Creates or recognises an SQLite journal file and appends measurement rows to it. open()
 * classifies the file through checkJournal, lays out the schema only in an empty database and
 * keeps one INSERT prepared; append() binds that statement anew for each entry, inside one
 * transaction. The column table yields both the CREATE and the INSERT text, while bindEntry
 * supplies values purely by position, so the two have to keep the same order. An Impl is stored
 * only once open() has got through every step, and isOpen() and append() go by its presence.
 */
#include "journal/Journal.h"

#include <string_view>

#include "journal/JournalSchema.h"
#include "journal/JournalTime.h"
#include "journal/Sqlite.h"

namespace Lumedra {

namespace sqlite {

// Callers look at `error` before `kind`: a query that yields nothing returns early, with `kind`
// still at its initial value.
JournalCheck checkJournal(sqlite3* db) {
    JournalCheck check;
    const auto id = integer(db, "PRAGMA application_id", check.error);
    if (!id) return check;
    const auto version = integer(db, "PRAGMA user_version", check.error);
    if (!version) return check;
    const auto tables = integer(db, "SELECT count(*) FROM sqlite_master", check.error);
    if (!tables) return check;
    check.version = *version;
    // An id of 0 is also what SQLite reports for a file whose program set none, so the table count
    // decides: id 0 with no entries is Empty, id 0 with 3 entries is not and gets no table of
    // ours.
    if (*id == 0 && *tables == 0)
        check.kind = JournalKind::Empty;
    else if (*id != kJournalApplicationId)
        check.kind = JournalKind::Foreign;
    else if (*version > kJournalSchemaVersion)
        check.kind = JournalKind::Newer;
    else if (*version < kJournalSchemaVersion)
        check.kind = JournalKind::Older;
    else
        check.kind = JournalKind::Current;
    return check;
}

// The phrases have no subject, as callers put the file's name before them. Empty and Current give
// an empty text.
std::string kindText(const JournalCheck& check) {
    const std::string ours = std::to_string(kJournalSchemaVersion);
    switch (check.kind) {
        case JournalKind::Foreign:
            return "is an SQLite file but no journal of this program";
        case JournalKind::Newer:
            return "is of journal version " + std::to_string(check.version) +
                   ", newer than this program's version " + ours + "; use a newer program";
        case JournalKind::Older:
            return "is of journal version " + std::to_string(check.version) +
                   ", which this program (version " + ours + ") does not know";
        default:
            return {};
    }
}

}  // namespace sqlite

namespace {

std::string createSql() {
    std::string sql = "CREATE TABLE measurement (";
    for (std::size_t i = 0; i < kJournalColumns.size(); ++i) {
        if (i) sql += ", ";
        sql += kJournalColumns[i].name;
        sql += ' ';
        sql += kJournalColumns[i].type;
    }
    sql += ");\nCREATE INDEX measurement_time ON measurement (time_utc_ms);\n";
    sql += "PRAGMA application_id = " + std::to_string(kJournalApplicationId) + ";\n";
    sql += "PRAGMA user_version = " + std::to_string(kJournalSchemaVersion) + ";\n";
    return sql;
}

// Column 0 is left for SQLite to fill. Columns id, a, b would give "(a, b) VALUES (?, ?)", so
// parameter n belongs to kJournalColumns[n].
std::string insertSql() {
    std::string names, marks;
    for (std::size_t i = 1; i < kJournalColumns.size(); ++i) {
        if (i > 1) {
            names += ", ";
            marks += ", ";
        }
        names += kJournalColumns[i].name;
        marks += '?';
    }
    return "INSERT INTO measurement (" + names + ") VALUES (" + marks + ")";
}

// Each call fills the next parameter, null() included, so a value that is absent still needs its
// call or all later ones shift by one. A failure sticks in good_, which lets the caller check once
// per row.
class Binder {
public:
    explicit Binder(sqlite3_stmt* s) : s_(s) {}
    void text(std::string_view v) {
        // SQLITE_TRANSIENT has SQLite copy the text during the call, so a temporary may be passed.
        // The explicit length spares the terminating zero.
        ok(sqlite3_bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    void textOrNull(std::string_view v) { v.empty() ? null() : text(v); }
    void integer(std::int64_t v) { ok(sqlite3_bind_int64(s_, ++n_, v)); }
    void real(std::optional<double> v) { v ? ok(sqlite3_bind_double(s_, ++n_, *v)) : null(); }
    void null() { ok(sqlite3_bind_null(s_, ++n_)); }
    bool good() const { return good_; }

private:
    void ok(int rc) { good_ = good_ && rc == SQLITE_OK; }
    sqlite3_stmt* s_;
    int n_ = 0;
    bool good_ = true;
};

// The calls follow kJournalColumns from its second column on; a new column needs its call at the
// same place.
void bindEntry(Binder& b, const JournalEntry& e) {
    b.text(isoText(e.time));
    b.integer(e.time.utcMs);
    b.integer(e.time.offsetMinutes);
    b.text(e.station);
    b.text(e.programVersion);
    b.text(screenName(e.screen));
    b.text(triggerName(e.trigger));
    b.integer(e.measurementNumber);
    b.textOrNull(e.fileSet);
    // A row number means nothing without its file, so it becomes NULL along with the name,
    // whatever number the entry holds.
    e.fileSet.empty() ? b.null() : b.integer(e.fileRow);
    b.textOrNull(e.sourceFile);
    e.sourceFile.empty() ? b.null() : b.integer(e.sourceRow);
    b.text(e.barcode);
    b.real(e.estimate);
    // The reason is kept only for a row without an estimate; a message that came with an estimate
    // is not stored.
    e.estimate ? b.null() : b.text(e.reason);
    b.text(std::string_view(&e.letter, 1));
    b.real(e.limitLow);
    b.real(e.limitHigh);
    b.integer(e.largerIsBetter ? 1 : 0);
    b.text(e.formulaFile);
    b.text(e.formulaHash);
    b.text(e.formula);
    b.integer(e.derivative);
    b.text(e.smoothing);
    b.text(e.segment);
    b.text(e.integrationTime);
    b.integer(e.frames);
    b.integer(e.discarded);
    b.integer(e.summed ? 1 : 0);
    b.text(e.whiteFile);
    b.text(e.whiteHash);
    b.text(e.darkFile);
    b.text(e.darkHash);
    b.text(e.unitId);
}

}  // namespace

// Members are destroyed in reverse order, so the statement goes before the connection it was
// prepared on.
struct Journal::Impl {
    sqlite::Connection connection;
    sqlite::Statement insert;
    std::string path;
};

// Defaulted here because unique_ptr needs the complete Impl to destroy it.
Journal::Journal() = default;
Journal::~Journal() = default;

bool Journal::isOpen() const { return impl_ != nullptr; }
void Journal::close() { impl_.reset(); }

// Works on a local Impl, so every early return drops the half-opened connection and leaves the
// journal closed. The journal open before is closed even if this one fails.
std::optional<std::string> Journal::open(const std::string& path) {
    close();
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    sqlite3*& db = impl->connection.db;
    const auto fail = [&](const std::string& why) { return "journal '" + path + "': " + why; };
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail(impl->connection.error());
    sqlite3_busy_timeout(db, 2000);
    sqlite3_extended_result_codes(db, 1);
    const sqlite::JournalCheck check = sqlite::checkJournal(db);
    if (!check.error.empty()) return fail(check.error);
    if (check.kind == sqlite::JournalKind::Empty) {
        // Comes before BEGIN, since SQLite cannot switch to WAL inside a transaction.
        if (auto e = sqlite::exec(db, "PRAGMA journal_mode=WAL")) return fail(*e);
        if (auto e = sqlite::exec(db, ("BEGIN IMMEDIATE;\n" + createSql() + "COMMIT;").c_str())) {
            sqlite::exec(db, "ROLLBACK");
            return fail(*e);
        }
    } else if (check.kind != sqlite::JournalKind::Current) {
        return fail(sqlite::kindText(check) + "; nothing is written to it");
    }
    // WAL is kept in the file; FULL makes each commit reach the disk.
    if (auto e = sqlite::exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL")) return fail(*e);
    if (sqlite3_prepare_v3(db, insertSql().c_str(), -1, SQLITE_PREPARE_PERSISTENT, &impl->insert.stmt,
                           nullptr) != SQLITE_OK)
        return fail(impl->connection.error());
    impl_ = std::move(impl);
    return std::nullopt;
}

std::optional<std::string> Journal::append(const JournalEntry& entry) { return append({&entry}); }

std::optional<std::string> Journal::append(const std::vector<const JournalEntry*>& entries) {
    if (!impl_) return "journal not open";
    sqlite3* db = impl_->connection.db;
    sqlite3_stmt* s = impl_->insert.stmt;
    // `why` is a copy made before the ROLLBACK, which would replace the connection's error text.
    // When BEGIN itself failed there is nothing to roll back, and that result is ignored.
    const auto fail = [&](std::string why) {
        sqlite::exec(db, "ROLLBACK");
        sqlite3_reset(s);
        return "journal '" + impl_->path + "': " + why;
    };
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // midway through the rows.
    if (auto e = sqlite::exec(db, "BEGIN IMMEDIATE")) return fail(*e);
    for (const JournalEntry* entry : entries) {
        Binder binder(s);
        bindEntry(binder, *entry);
        if (!binder.good()) return fail(impl_->connection.error());
        if (sqlite3_step(s) != SQLITE_DONE) return fail(impl_->connection.error());
        // SQLite refuses new bindings on a statement that was stepped but not reset.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    // A COMMIT that fails because the file is busy leaves the transaction open, hence the rollback
    // in fail().
    if (auto e = sqlite::exec(db, "COMMIT")) return fail(*e);
    return std::nullopt;
}

}  // namespace Lumedra
