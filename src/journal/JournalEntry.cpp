/*
 * Turns the journal's screen and trigger values into their stored texts and back, with one array
 * per enum serving both directions.
 */
#include "journal/JournalEntry.h"

#include <array>

namespace Lumedra {
namespace {
// Indexed by the enum's value, so the order must follow the enum. Changing a text makes rows
// already stored under the old one unrecognisable.
constexpr std::array<std::string_view, 2> kScreens = {"graph", "inspection"};
constexpr std::array<std::string_view, 5> kTriggers = {"single", "continuous", "barcode", "serial",
                                                       "readback"};

// Matches exactly, case included: "serial" at index 3 gives JournalTrigger::Serial, "Serial" gives
// nullopt.
template <typename E, std::size_t N>
std::optional<E> fromName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}
}  // namespace

std::string_view journalProgramVersion() { return TAVRILO_VERSION; }

std::string_view screenName(JournalScreen screen) { return kScreens[static_cast<std::size_t>(screen)]; }
std::string_view triggerName(JournalTrigger trigger) { return kTriggers[static_cast<std::size_t>(trigger)]; }
std::optional<JournalScreen> screenFromName(std::string_view name) {
    return fromName<JournalScreen>(kScreens, name);
}
std::optional<JournalTrigger> triggerFromName(std::string_view name) {
    return fromName<JournalTrigger>(kTriggers, name);
}

}  // namespace Lumedra
