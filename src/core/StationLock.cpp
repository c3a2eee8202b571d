#include "core/StationLock.h"

#include "base/WindowsApi.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Lumedra {

#ifdef _WIN32

StationLock::StationLock(const std::string& name, const std::filesystem::path&) {
    const std::wstring global = L"Global\\" + std::filesystem::path(name).wstring();
    mutex_ = CreateMutexW(nullptr, FALSE, global.c_str());
    // Another user's station makes the mutex unreachable instead of shared.
    const DWORD error = GetLastError();
    if (mutex_ && error != ERROR_ALREADY_EXISTS) {
        held_ = true;
        return;
    }
    if (mutex_) CloseHandle(mutex_);
    mutex_ = nullptr;
}

StationLock::~StationLock() {
    if (mutex_) CloseHandle(mutex_);
}

std::filesystem::path machineLockFolder() { return {}; }

#else

StationLock::StationLock(const std::string& name, const std::filesystem::path& folder) {
    const std::string file = (folder / (name + ".lock")).string();
    // Read access is all flock needs, so another user's lock file serves as well.
    fd_ = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    ::fchmod(fd_, 0666);  // fails harmlessly on another user's file
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
    }
    ::close(fd_);
    fd_ = -1;
}

StationLock::~StationLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

std::filesystem::path machineLockFolder() {
    for (const char* folder : {"/run/lock", "/var/lock"})
        if (::access(folder, W_OK | X_OK) == 0) return folder;
    return "/tmp";
}

#endif

}  // namespace Lumedra
