/*
 * Turns the bytes of one receive event into the ordered steps for the station. Each byte goes both
 * into the log texts and into the command line, and the steps are built after the last byte. An
 * unfinished line stays in the referenced buffer and index between calls, so a command may arrive
 * split over events. One event yields at most one trigger; with several commands in it, the last
 * one counts.
 */
#include "io/SerialCommandParser.h"

#include <charconv>

namespace Lumedra {

namespace {

enum class Command { None, CC, LT };

constexpr int kEchoMax = 31;

// The line is 7-bit ASCII: anything above is read as a question mark.
char asAscii(unsigned char byte) { return byte >= 0x80 ? '?' : static_cast<char>(byte); }

// A carriage return becomes "0D " with its trailing space.
void appendHex(std::string& out, char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const auto code = static_cast<unsigned char>(c);
    out += digits[code >> 4];
    out += digits[code & 0x0F];
    out += ' ';
}

std::string whole(std::int32_t value) {
    char text[16];
    // Sixteen characters hold the longest value, "-2147483648", so the conversion cannot run out
    // of room.
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}

}  // namespace

std::vector<SerialStep> SerialCommandParser::receive(std::string_view bytes, std::uint32_t now,
                                                     const SerialContext& context) {
    // Wrapping tick difference: a pause across the counter's wrap still counts.
    if (now - static_cast<std::uint32_t>(lastEventTime_) >= kCommandPauseMs) index_ = 0;

    Command command = Command::None;
    std::string hex;
    std::string echo;
    for (unsigned char byte : bytes) {
        const char c = asAscii(byte);
        appendHex(hex, c);
        if (static_cast<int>(echo.size()) < kEchoMax) echo += (c < 32 || c > 126) ? ' ' : c;
        if (c == '\r' || c == '\n') {
            // With "CC\r\n" the CR completes the command and the LF then finds an empty line, so
            // there is no second match.
            if (index_ == 2) {
                if (buffer_[0] == 'C' && buffer_[1] == 'C')
                    command = Command::CC;
                else if (buffer_[0] == 'L' && buffer_[1] == 'T')
                    command = Command::LT;
            }
            index_ = 0;
        } else if (index_ < kCommandBufSize) {
            // Once the buffer is full, further bytes are dropped and the index stays at 32, so an
            // overlong line never matches.
            buffer_[index_++] = static_cast<std::int8_t>(c);
        }
    }
    // Updated on every call, so the pause is measured between events and not from the start of the
    // line.
    lastEventTime_ = static_cast<std::int32_t>(now);

    std::vector<SerialStep> steps;
    if (!hex.empty()) steps.push_back({SerialStepKind::Log, "RS232C RECV : " + hex + "(" + echo + ")"});
    if (command == Command::None) return steps;
    if (context.menuScreen) {
        steps.push_back({SerialStepKind::Log, "メニュー画面では測定できません。"});
        return steps;
    }
    if (command == Command::CC) steps.push_back({SerialStepKind::Reply, "X"});
    const std::string prefix = command == Command::CC ? "CC:" : "LT:";
    steps.push_back(
        {SerialStepKind::Log, prefix + whole(context.measureNum) + " : " + whole(context.triggerCount)});
    steps.push_back({SerialStepKind::PlayAsterisk, {}});
    steps.push_back({SerialStepKind::Trigger, {}});
    return steps;
}

}  // namespace Lumedra
