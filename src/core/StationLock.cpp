/*
 * Claims a machine-wide name in the constructor and gives it back in the destructor, with one
 * implementation per platform. The constructor settles the state once, without waiting: the name
 * was free, another holder has it, or the system failed and the reason goes into problem_. Only a
 * held lock keeps its mutex handle or socket open.
 */
#include "core/StationLock.h"

#include "base/WindowsApi.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#endif

namespace Lumedra {

#ifdef _WIN32

StationLock::StationLock(const std::string& name) {
    const std::wstring global = L"Global\\" + std::wstring(name.begin(), name.end());
    mutex_ = CreateMutexW(nullptr, FALSE, global.c_str());
    // Read at once, since the CloseHandle below may replace the error.
    const DWORD error = GetLastError();
    if (mutex_ && error != ERROR_ALREADY_EXISTS) {
        state_ = State::Held;
        return;
    }
    // CreateMutexW also returns a handle to an existing mutex; kept open, it would hold the name
    // after the other station ended.
    if (mutex_) CloseHandle(mutex_);
    mutex_ = nullptr;
    // Another user's station makes the mutex unreachable instead of shared.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
        state_ = State::HeldElsewhere;
        return;
    }
    problem_ = "CreateMutex: Windows error " + std::to_string(error);
}

StationLock::~StationLock() {
    if (mutex_) CloseHandle(mutex_);
}

#else

StationLock::StationLock(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: a name in the abstract namespace, no file.
    if (name.empty() || name.size() >= sizeof address.sun_path - 1) {
        problem_ = "lock name of " + std::to_string(name.size()) + " bytes";
        return;
    }
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        problem_ = std::string("socket: ") + std::strerror(errno);
        return;
    }
    // Trailing zeros would count as part of an abstract name, so the length stops at its last
    // byte: 2 + 1 + 7 = 10 for a seven-letter name.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        state_ = State::Held;
        return;
    }
    const int error = errno;
    ::close(socket_);
    socket_ = -1;
    if (error == EADDRINUSE)
        state_ = State::HeldElsewhere;
    else
        problem_ = std::string("bind: ") + std::strerror(error);
}

StationLock::~StationLock() {
    if (socket_ >= 0) ::close(socket_);  // closing frees the name
}

#endif

}  // namespace Lumedra
