#pragma once
// The receive side of the lighting controller's line. Each receive event
// hands over the bytes that arrived together and the millisecond tick; the
// parser collects command lines, recognises the two trigger commands "CC" and
// "LT" and answers with the steps the station carries out, in order.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Lumedra {

// Size of the command line buffer; longer lines are cut to this.
inline constexpr int kCommandBufSize = 32;
// A gap this long between receive events drops an unfinished command line.
inline constexpr std::uint32_t kCommandPauseMs = 200;

enum class SerialStepKind {
    Log,           // append text to the log box
    Reply,         // write text with the line end LF
    PlayAsterisk,  // the trigger's acknowledgement sound
    Trigger,       // set the push flag, post a single measurement, count the trigger
};

struct SerialStep {
    SerialStepKind kind;
    std::string text;  // Log and Reply only
    bool operator==(const SerialStep&) const = default;
};

// What the station tells the parser about itself at the time of the event.
struct SerialContext {
    bool menuScreen = false;        // the menu screen is up: triggers are refused
    std::int32_t measureNum = 0;    // measurement counter, for the trigger's log line
    std::int32_t triggerCount = 0;  // serial triggers accepted so far
};

// Works on the station's own command buffer, its fill index and the time of
// the last receive event, so that the state stays where the station keeps it.
class SerialCommandParser {
public:
    SerialCommandParser(std::array<std::int8_t, kCommandBufSize>& buffer, int& index,
                        std::int32_t& lastEventTime)
        : buffer_(buffer), index_(index), lastEventTime_(lastEventTime) {}

    std::vector<SerialStep> receive(std::string_view bytes, std::uint32_t now, const SerialContext& context);

private:
    std::array<std::int8_t, kCommandBufSize>& buffer_;
    int& index_;
    std::int32_t& lastEventTime_;
};

}  // namespace Lumedra
