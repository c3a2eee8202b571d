/*
 * Ticks come from the steady clock, so resetting the machine's time leaves them undisturbed; only
 * localNow reads the wall clock.
 */
#include "base/StationClock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace Lumedra {

std::uint32_t SystemClock::tickCount() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Unsigned subtraction of two ticks still holds across the wrap: 5 - 4294967291 gives 10.
    return static_cast<std::uint32_t>(ms);  // wraps every 49.7 days, as the station expects
}

void SystemClock::sleep(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

LocalDateTime SystemClock::localNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    // tm counts years from 1900 and months from 0: 113 and 4 become 2013 and 5.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace Lumedra
