#pragma once
// The few SQLite calls the journal makes, with its handles closed on every
// way out. Only this folder's sources include it.

#include <sqlite3.h>

#include <optional>
#include <string>

namespace Lumedra::sqlite {

struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(db); }
    std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Runs SQL without results; the error text when it failed.
inline std::optional<std::string> exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return std::nullopt;
    std::string text = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return text;
}

// The one integer a pragma or query gives; nullopt (and `error`) when it failed.
inline std::optional<long long> integer(sqlite3* db, const char* sql, std::string& error) {
    Statement s;
    if (sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(s.stmt) != SQLITE_ROW) {
        error = sqlite3_errmsg(db);
        return std::nullopt;
    }
    return sqlite3_column_int64(s.stmt, 0);
}

}  // namespace Lumedra::sqlite

namespace Lumedra::sqlite {

// What a file holds as far as the journal is concerned.
enum class JournalKind { Empty, Current, Newer, Older, Foreign };
struct JournalCheck {
    JournalKind kind = JournalKind::Empty;
    long long version = 0;
    std::string error;  // the file could not be read at all (damaged, locked, not a database)
};
JournalCheck checkJournal(sqlite3* db);
// Why a journal of that kind cannot be used, for messages.
std::string kindText(const JournalCheck& check);

}  // namespace Lumedra::sqlite
