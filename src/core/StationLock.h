#pragma once
#include <filesystem>
#include <string>

namespace Lumedra {

// One station per machine, whoever runs it and from whatever folder: two
// stations would share one spectrometer and one serial port. The lock is
// held for the life of the object and the system drops it when the process
// ends in any way, so a crashed station never leaves it stuck.
//   Windows: a named mutex in the global namespace (every session and user).
//   Elsewhere: an flock on a file in a machine-wide folder.
class StationLock {
public:
    // `name` names the lock; `folder` is where its file lies (not used on
    // Windows, where the name alone is machine-wide).
    StationLock(const std::string& name, const std::filesystem::path& folder);
    ~StationLock();
    StationLock(const StationLock&) = delete;
    StationLock& operator=(const StationLock&) = delete;

    // False while another station holds the lock.
    bool held() const { return held_; }

private:
    bool held_ = false;
#ifdef _WIN32
    void* mutex_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// The folder every user's station sees alike: the system's lock folder when
// it can be written, else /tmp; never the user's own temporary folder
// (TMPDIR). Empty on Windows, where no file is needed.
std::filesystem::path machineLockFolder();

}  // namespace Lumedra
