#pragma once
// The journal's time: the local time with its UTC offset, written as ISO
// 8601 ("2026-12-14T09:05:07.123+09:00"), so that a row says both when it
// was on the station's clock and when it was in absolute terms.

#include <optional>
#include <string>
#include <string_view>

#include "journal/JournalEntry.h"

namespace Lumedra {

// The machine's clock now, with the offset of its time zone at this moment.
JournalTime journalNow();

// "YYYY-MM-DDTHH:MM:SS.mmm+HH:MM" (the offset "Z" never: a station's row says
// its own zone).
std::string isoText(const JournalTime& time);
// "YYYY-MM-DDTHH:MM:SS" of a wall-clock time in ms since 1970 (no offset).
std::string isoWallText(std::int64_t localMs);

// A time given on a command line: "YYYY-MM-DD", "YYYY-MM-DDTHH:MM",
// "...:SS", "...:SS.mmm", each optionally followed by "Z" or "+HH:MM" /
// "-HH:MM"; a blank may stand for the "T". Without an offset it is a wall
// clock time, compared with each row's own local time.
struct GivenTime {
    std::int64_t ms = 0;  // UTC with an offset, else wall-clock ms
    bool hasOffset = false;
};
std::optional<GivenTime> parseGivenTime(std::string_view text);

// Wall-clock ms of a civil date and time (no zone).
std::int64_t civilMs(int year, int month, int day, int hour, int minute, int second, int ms = 0);

}  // namespace Lumedra
