#pragma once
// Resident memory of this process in KiB, for the tests that watch a long run
// for growth; 0 where the system does not tell, and under the address
// sanitizer, which holds freed memory back.

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <unistd.h>

#include <fstream>
#endif

namespace Lumedra::test {

inline long residentKiB() {
#if defined(__SANITIZE_ADDRESS__)
    return 0;
#elif defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<long>(counters.WorkingSetSize / 1024);
#else
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
#endif
}

}  // namespace Lumedra::test
