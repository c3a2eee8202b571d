#include "journal/JournalWriter.h"

#include <optional>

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
            if (waiting_.size() >= kMaxWaiting) {
                waiting_.pop_front();
                ++givenUp_;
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
        const JournalEntry& entry = waiting_.front();  // only this thread removes entries
        lock.unlock();
        std::optional<std::string> failure;
        if (!journal.isOpen()) failure = journal.open(path_);
        if (!failure) failure = journal.append(entry);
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
        waiting_.pop_front();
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
