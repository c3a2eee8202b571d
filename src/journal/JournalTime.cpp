/*
 * Turns clock readings into millisecond counts and ISO 8601 text, and given text back into counts.
 * On the way out, journalNow pairs UTC milliseconds with the zone's offset, and isoText builds on
 * isoWallText for the wall-clock part. On the way in, parseGivenTime moves one position through
 * the text with digits and take, checks the date, and has civilMs count the milliseconds before
 * the offset is removed. Counts run from 1970 and may be negative.
 */
#include "journal/JournalTime.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace Lumedra {

namespace {

using namespace std::chrono;

// Minutes east of UTC at `t`, daylight saving included. On Windows the local fields are read back
// as if they were UTC, so the difference from `t` is the offset: at +09:00 it is 32400 s, which
// gives 540.
int offsetMinutesAt(std::time_t t) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
    return static_cast<int>((_mkgmtime(&local) - t) / 60);
#else
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
#endif
}

// Reads exactly `n` digits at `pos`.
std::optional<int> digits(std::string_view text, std::size_t& pos, std::size_t n) {
    if (pos + n > text.size()) return std::nullopt;
    int value = 0;
    const char* first = text.data() + pos;
    auto [end, ec] = std::from_chars(first, first + n, value);
    // A partial match fails too: "1a" with n = 2 stops after one character. `pos` moves only on
    // success.
    if (ec != std::errc() || end != first + n) return std::nullopt;
    pos += n;
    return value;
}

// Leaves `pos` alone when another character is next, so a caller can try alternatives in turn.
bool take(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

// Does not check its fields; parseGivenTime does so before calling. Hour 1 of 2 January 1970 gives
// 86,400,000 + 3,600,000 = 90,000,000.
std::int64_t civilMs(int year, int month, int day, int hour, int minute, int second, int ms) {
    const sys_days d =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    return duration_cast<milliseconds>(d.time_since_epoch()).count() +
           ((std::int64_t{hour} * 60 + minute) * 60 + second) * 1000 + ms;
}

JournalTime journalNow() {
    const auto now = system_clock::now();
    // Both values come from the one reading `now`, so the offset belongs to that very instant even
    // when the zone's offset is just changing.
    const std::int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    return {ms, offsetMinutesAt(system_clock::to_time_t(now))};
}

std::string isoWallText(std::int64_t localMs) {
    // Rounds down, not toward zero, so `inDay` is never negative: -1 ms falls on 1969-12-31 with
    // 86,399,999 ms into the day, 23:59:59.
    const sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(localMs)));
    const year_month_day ymd(day);
    const std::int64_t inDay = localMs - duration_cast<milliseconds>(day.time_since_epoch()).count();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(inDay / 3'600'000), static_cast<int>(inDay / 60'000 % 60),
                  static_cast<int>(inDay / 1000 % 60));
    return buf;
}

std::string isoText(const JournalTime& time) {
    const std::int64_t local = time.localMs();
    // `%` keeps the sign, so a time before 1970 needs the second step: -1 becomes 999, which
    // agrees with the rounding down in isoWallText.
    const int ms = static_cast<int>(((local % 1000) + 1000) % 1000);
    // The sign is printed on its own; -90 then gives "-01:30" instead of a minus on both parts.
    const int offset = time.offsetMinutes < 0 ? -time.offsetMinutes : time.offsetMinutes;
    char buf[24];
    std::snprintf(buf, sizeof buf, ".%03d%c%02d:%02d", ms, time.offsetMinutes < 0 ? '-' : '+', offset / 60,
                  offset % 60);
    return isoWallText(local) + buf;
}

std::optional<GivenTime> parseGivenTime(std::string_view text) {
    std::size_t pos = 0;
    const auto year = digits(text, pos, 4);
    if (!year || !take(text, pos, '-')) return std::nullopt;
    const auto month = digits(text, pos, 2);
    if (!month || !take(text, pos, '-')) return std::nullopt;
    const auto day = digits(text, pos, 2);
    if (!day || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
    const year_month_day ymd{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                             std::chrono::day{static_cast<unsigned>(*day)}};
    // Catches days the month lacks, such as 30 February, or 29 February outside a leap year.
    if (!ymd.ok()) return std::nullopt;
    int hour = 0, minute = 0, second = 0, ms = 0;
    // A date alone means midnight. Once the separator is there, hour and minute are required,
    // while seconds and then milliseconds may follow.
    if (take(text, pos, 'T') || take(text, pos, ' ')) {
        const auto h = digits(text, pos, 2);
        if (!h || !take(text, pos, ':')) return std::nullopt;
        const auto m = digits(text, pos, 2);
        if (!m || *h > 23 || *m > 59) return std::nullopt;
        hour = *h;
        minute = *m;
        if (take(text, pos, ':')) {
            const auto s = digits(text, pos, 2);
            if (!s || *s > 59) return std::nullopt;
            second = *s;
            if (take(text, pos, '.')) {
                // Exactly three digits, because the number is taken as milliseconds unscaled; ".5"
                // is refused.
                const auto f = digits(text, pos, 3);
                if (!f) return std::nullopt;
                ms = *f;
            }
        }
    }
    GivenTime given{civilMs(*year, *month, *day, hour, minute, second, ms), false};
    if (take(text, pos, 'Z')) {
        given.hasOffset = true;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos++] == '-' ? -1 : 1;
        const auto oh = digits(text, pos, 2);
        if (!oh || !take(text, pos, ':')) return std::nullopt;
        const auto om = digits(text, pos, 2);
        if (!om) return std::nullopt;
        given.hasOffset = true;
        // UTC is local time minus the offset: 09:05+09:00 loses 540 minutes and becomes 00:05,
        // while a negative offset adds.
        given.ms -= sign * (std::int64_t{*oh} * 60 + *om) * 60'000;
    }
    // Anything left over refuses the whole text, so a mistyped ending is not silently dropped.
    if (pos != text.size()) return std::nullopt;
    return given;
}

}  // namespace Lumedra
