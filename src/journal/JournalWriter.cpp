#include "journal/JournalWriter.h"

#include <optional>
#include <vector>

#include "journal/Journal.h"

namespace Lumedra {

JournalWriter::JournalWriter(std::string path, Report report)
    : path_(std::move(path)), report_(std::move(report)), thread_([this] { run(); }) {}

JournalWriter::~JournalWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void JournalWriter::record(JournalEntry entry) noexcept {
    try {
        {
            std::lock_guard lock(mutex_);
            // The rows being written stay put (a push at the back moves none of them);
            // beyond the limit the newest are given up.
            if (waiting_.size() >= kMaxWaiting) {
                ++givenUp_;
                return;
            }
            waiting_.push_back(std::move(entry));
            ++received_;
        }
        wake_.notify_one();
    } catch (...) {
        // Out of memory: the measurement goes on without its journal row.
    }
}

void JournalWriter::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && (waiting_.empty() || !retryDue()); });
}

void JournalWriter::tell(std::unique_lock<std::mutex>& lock, bool failing, const std::string& text) {
    if (!report_) return;
    lock.unlock();
    report_(failing, text);
    lock.lock();
}

bool JournalWriter::writeWaiting(std::unique_lock<std::mutex>& lock, Journal& journal) {
    while (!waiting_.empty()) {
        // At a station's pace one row waits; when the disk was slower than the
        // measurements, the rows that waited go in one transaction.
        std::vector<const JournalEntry*> batch;
        for (std::size_t i = 0; i < waiting_.size() && i < kBatch; ++i) batch.push_back(&waiting_[i]);
        lock.unlock();  // only this thread removes entries, so the batch stays where it is
        std::optional<std::string> failure;
        if (!journal.isOpen()) failure = journal.open(path_);
        if (!failure) failure = journal.append(batch);
        // Opened afresh at the next try: the file may have been replaced meanwhile.
        if (failure) journal.close();
        lock.lock();
        if (failure) {
            const bool news = !failing_ || *failure != lastFailure_;
            failing_ = true;
            lastFailure_ = *failure;
            receivedAtFailure_ = received_;
            if (news) tell(lock, true, *failure);
            return false;
        }
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(batch.size()));
        if (failing_) {
            failing_ = false;
            lastFailure_.clear();
            tell(lock, false,
                 givenUp_ ? std::to_string(givenUp_) + " journal rows were given up while it failed"
                          : std::string());
            givenUp_ = 0;
        }
    }
    return true;
}

void JournalWriter::run() {
    Journal journal;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!waiting_.empty() && retryDue()); });
        if (stopping_) break;
        busy_ = true;
        writeWaiting(lock, journal);
        busy_ = false;
        idle_.notify_all();
    }
    // One last try for what still waits.
    busy_ = true;
    writeWaiting(lock, journal);
    busy_ = false;
    idle_.notify_all();
}

}  // namespace Lumedra
