#pragma once
// The writing connection to a journal: created with its tables when new,
// checked for its version when not, one transaction per measurement in WAL
// mode with `synchronous=FULL`, so that a crash or a power cut loses at most
// the measurement being written. Single-threaded; JournalWriter runs it on a
// thread of its own.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/JournalEntry.h"

namespace Lumedra {

class Journal {
public:
    Journal();
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Opens (or creates) the journal at `path` (UTF-8). Nothing on success,
    // else why it cannot be written; the journal is then closed.
    std::optional<std::string> open(const std::string& path);
    bool isOpen() const;
    void close();

    // One row in its own transaction. Nothing on success, else why not
    // (nothing of the row is then in the file).
    std::optional<std::string> append(const JournalEntry& entry);
    // Rows that waited together (the disk slower than the measurements) in
    // one transaction: all of them or none.
    std::optional<std::string> append(const std::vector<const JournalEntry*>& entries);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Lumedra
