#pragma once
// The journal on a thread of its own: the operator's thread hands an entry
// over and goes on; the thread opens the journal when it first needs it and
// writes each entry in its own transaction. A failure (disk full, file
// locked, journal of another version) is told through `report` on the
// writer's thread, once until writing succeeds again, and the entries stay
// queued for the next try, so nothing is lost while the station runs.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "journal/JournalEntry.h"

namespace Lumedra {

class JournalWriter {
public:
    // `report` is called on the writer's thread with a failure (failing
    // true), and when writing works again after one (failing false; the text
    // then says how many rows were given up, if any).
    using Report = std::function<void(bool failing, const std::string& text)>;
    // Entries kept while the journal cannot be written; beyond that new ones
    // are given up (and said when writing works again).
    static constexpr std::size_t kMaxWaiting = 100'000;
    // Rows written in one transaction at most when several wait.
    static constexpr std::size_t kBatch = 256;

    JournalWriter(std::string path, Report report);
    // Writes what is waiting (one more try), then ends the thread.
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Never blocks on the disk and never throws.
    void record(JournalEntry entry) noexcept;
    // Waits until every entry handed over so far was written or failed.
    void flush();
    const std::string& path() const { return path_; }

private:
    void run();
    // Writes the waiting entries; false when one failed (it stays first).
    bool writeWaiting(std::unique_lock<std::mutex>& lock, class Journal& journal);
    // Told with the mutex released.
    void tell(std::unique_lock<std::mutex>& lock, bool failing, const std::string& text);
    bool retryDue() const { return !failing_ || received_ > receivedAtFailure_; }

    const std::string path_;
    const Report report_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<JournalEntry> waiting_;
    std::size_t givenUp_ = 0;
    // Entries handed over in all, and when the last failure happened: after
    // a failure the next try waits for the next entry (or the end).
    std::uint64_t received_ = 0, receivedAtFailure_ = 0;
    bool busy_ = false, stopping_ = false, failing_ = false;
    std::string lastFailure_;
    std::thread thread_;
};

}  // namespace Lumedra
