#pragma once
// Reading a journal without changing it: a read-only connection, rows in
// time order, optionally within a time range and for one station. Used by
// the shift report.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "journal/JournalEntry.h"
#include "journal/JournalSchema.h"
#include "journal/JournalTime.h"

namespace Lumedra {

// One row as read: every column as its text (SQLite's own text of a number;
// empty for NULL), valid during the callback, and the fields the report
// computes with.
struct JournalRecord {
    std::array<std::string_view, kJournalColumns.size()> cells;
    std::array<bool, kJournalColumns.size()> null{};
    JournalTime time;
    std::optional<double> estimate;
    char letter = 'C';
    std::optional<double> limitLow, limitHigh;
    bool largerIsBetter = false;

    std::string_view cell(std::string_view column) const;
};

struct JournalRange {
    std::optional<GivenTime> from, to;  // from inclusive, to exclusive
    std::string station;                // empty: every station
};

class JournalReader {
public:
    JournalReader();
    ~JournalReader();
    JournalReader(const JournalReader&) = delete;
    JournalReader& operator=(const JournalReader&) = delete;

    // Nothing on success, else why the file cannot be read as a journal
    // (missing, locked, damaged, no journal, another version).
    std::optional<std::string> open(const std::string& path);
    // Calls `row` for every row in the range, oldest first. Nothing on
    // success, else why reading stopped (the rows before were given).
    std::optional<std::string> forEach(const JournalRange& range,
                                       const std::function<void(const JournalRecord&)>& row);

    // True when the file starts like an SQLite database (for picking journals out of a folder).
    static bool looksLikeDatabase(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Lumedra
