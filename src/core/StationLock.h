#pragma once
#include <string>

namespace Lumedra {

// One station per machine, whoever runs it and in whatever session: two
// stations would share one spectrometer and one serial port. The lock is
// held for the life of the object and the system drops it when the process
// ends in any way, so a crashed station never leaves it stuck, and any user
// can take it after any other. No file is involved, so no folder's
// permissions or cleaners can keep a user out or let two stations in.
//   Windows: a named mutex in the global namespace (every session and user).
//   Linux: a Unix socket bound to a name in the abstract namespace.
class StationLock {
public:
    enum class State {
        Held,           // this station runs
        HeldElsewhere,  // another station runs
        Unchecked,      // the system could not tell: see problem()
    };

    explicit StationLock(const std::string& name);
    ~StationLock();
    StationLock(const StationLock&) = delete;
    StationLock& operator=(const StationLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // Why the lock could not be checked, in the system's words.
    const std::string& problem() const { return problem_; }

private:
    State state_ = State::Unchecked;
    std::string problem_;
#ifdef _WIN32
    void* mutex_ = nullptr;
#else
    int socket_ = -1;
#endif
};

}  // namespace Lumedra
