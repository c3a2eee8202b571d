/*
 * Feeds byte strings with tick values to a serial command parser and checks the list of steps each
 * call returns. The parser works on a buffer, index and last time held outside it, so a half line
 * carries over from one call to the next and the tests can read that state directly. Table cases
 * reduce the steps to the accepted command, while the other tests compare log text, step order and
 * the buffer's limits. One test runs pseudo-random bytes through the same path to check the index
 * and log lengths.
 */
#include <gtest/gtest.h>

#include "io/SerialCommandParser.h"

using namespace Lumedra;

namespace {

// The station's three fields of the receive side, and the parser over them.
struct Receiver {
    // This state lives as long as the Receiver, so several feeds act on one stream; a fresh
    // Receiver starts with an empty line.
    std::array<std::int8_t, kCommandBufSize> buffer{};
    int index = 0;
    std::int32_t lastTime = 0;
    // Declared last because it is built from the three members above. After a feed, index, buffer
    // and lastTime show what the parser left in them.
    SerialCommandParser parser{buffer, index, lastTime};

    std::vector<SerialStep> feed(std::string_view bytes, std::uint32_t now, SerialContext context = {}) {
        return parser.receive(bytes, now, context);
    }
};

// "CC" for a trigger with the reply, "LT" for one without, "" for none.
std::string accepted(const std::vector<SerialStep>& steps) {
    // The flags gather over the whole event. Had both commands of "CC\rLT\r" been carried out, the
    // reply would give "CC", so the expected "LT" shows that only the last one counts.
    bool trigger = false, reply = false;
    for (const auto& s : steps) {
        trigger |= s.kind == SerialStepKind::Trigger;
        reply |= s.kind == SerialStepKind::Reply;
    }
    return !trigger ? "" : reply ? "CC" : "LT";
}

// The tick is unsigned and may wrap: from 0xFFFFFFF0 to 0x10 is a gap of 32, from 0xFFFFFF00 to
// 0x10 one of 272.
struct Event {
    std::string bytes;
    std::uint32_t tick;
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct LineCase {
    const char* name;
    std::vector<Event> events;
    std::vector<std::string> acceptedPerEvent;
};

class CommandLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLines, AcceptOnlyWholeUpperCaseCommands) {
    const LineCase& c = GetParam();
    Receiver r;
    // The loop indexes both lists with i, so a case with unequal lists stops here instead of
    // reading past the end.
    ASSERT_EQ(c.events.size(), c.acceptedPerEvent.size());
    for (std::size_t i = 0; i < c.events.size(); ++i)
        EXPECT_EQ(accepted(r.feed(c.events[i].bytes, c.events[i].tick)), c.acceptedPerEvent[i])
            << "event " << i;
}

// Longer than the 32-byte buffer, so feeding it always overfills a line.
const std::string forty(40, 'A');

// A gap of 200 ticks drops a half line and 199 keeps it. Thirty letters plus "CC" fill the buffer
// exactly and still make no command, as the whole line has to match. 0xC3 is 'C' with the top bit
// set, so a parser that masked bytes to seven bits would fail the high-byte cases.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLines,
    ::testing::Values(
        LineCase{"CcCrLf", {{"CC\r\n", 1000}}, {"CC"}},
        LineCase{"LfAfterCrFindsEmptyBuffer", {{"CC\r", 1000}, {"\n", 1000}}, {"CC", ""}},
        LineCase{"LtLf", {{"LT\n", 1000}}, {"LT"}}, LineCase{"ThreeLetters", {{"CCC\r", 1000}}, {""}},
        LineCase{"OneLetter", {{"C\r", 1000}}, {""}},
        LineCase{"LowerCase", {{"cc\r", 1000}, {"lt\r", 1000}, {"Cc\r", 1000}}, {"", "", ""}},
        LineCase{"NoLineEnd", {{"CC", 1000}}, {""}},
        LineCase{"SplitOverEvents", {{"C", 1000}, {"C", 1050}, {"\r", 1100}}, {"", "", "CC"}},
        LineCase{"PauseDropsHalfLine", {{"C", 1000}, {"C\r", 1200}}, {"", ""}},
        LineCase{"ShortGapKeepsHalfLine", {{"C", 1000}, {"C\r", 1199}}, {"", "CC"}},
        LineCase{"PauseAcrossTickWrap", {{"C", 0xFFFFFF00u}, {"C\r", 0x00000010u}}, {"", ""}},
        LineCase{"ShortGapAcrossTickWrap", {{"C", 0xFFFFFFF0u}, {"C\r", 0x00000010u}}, {"", "CC"}},
        LineCase{"CcThenLtInOneEventIsLt", {{"CC\rLT\r", 1000}}, {"LT"}},
        LineCase{"LtThenCcInOneEventIsCc", {{"LT\rCC\r", 1000}}, {"CC"}},
        LineCase{"LongLineThenCr", {{forty, 1000}, {"\r", 1000}, {"CC\r", 1000}}, {"", "", "CC"}},
        LineCase{"LongLineThenCcInOneEvent", {{forty + "\rCC\r", 1000}}, {"CC"}},
        LineCase{"CcAfterThirtyCharsIsNoCommand", {{std::string(30, 'A') + "CC\r", 1000}}, {""}},
        LineCase{"HighBytesAreNotLetters", {{"\xC3\x83\r", 1000}, {"C\xC3\r", 1000}}, {"", ""}},
        LineCase{"HighByteBreaksCommand",
                 {{"C\xC3"
                   "C\r",
                   1000}},
                 {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialReceive, LogsHexAndEchoOfEveryEvent) {
    Receiver r;
    auto steps = r.feed("CC\r\n", 1000);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0], (SerialStep{SerialStepKind::Log, "RS232C RECV : 43 43 0D 0A (CC  )"}));
    // Bytes of 0x80 and above are question marks; control characters echo as blanks.
    steps = r.feed(std::string("\x01\x7F\xFF", 3), 1000);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].text, "RS232C RECV : 01 7F 3F (  ?)");
    EXPECT_TRUE(r.feed("", 1000).empty());
}

// The 31-character limit holds for the echo in brackets only; all 40 bytes still appear as hex.
TEST(SerialReceive, EchoStopsAtThirtyOneCharactersHexDoesNot) {
    Receiver r;
    auto steps = r.feed(forty, 1000);
    ASSERT_EQ(steps.size(), 1u);
    std::string hex;
    for (int i = 0; i < 40; ++i) hex += "41 ";
    EXPECT_EQ(steps[0].text, "RS232C RECV : " + hex + "(" + std::string(31, 'A') + ")");
}

TEST(SerialReceive, AcceptedTriggersReplyLogPlayAndTrigger) {
    Receiver r;
    // In the context, true as the first value refuses the trigger, and the two numbers reach the
    // log as "CC:7 : 3". The order of the steps is part of what is checked: the reply comes before
    // the trigger.
    EXPECT_EQ(r.feed("CC\r", 1000, {false, 7, 3}),
              (std::vector<SerialStep>{{SerialStepKind::Log, "RS232C RECV : 43 43 0D (CC )"},
                                       {SerialStepKind::Reply, "X"},
                                       {SerialStepKind::Log, "CC:7 : 3"},
                                       {SerialStepKind::PlayAsterisk, {}},
                                       {SerialStepKind::Trigger, {}}}));
    EXPECT_EQ(r.feed("LT\r", 1000, {false, 0, 0}),
              (std::vector<SerialStep>{{SerialStepKind::Log, "RS232C RECV : 4C 54 0D (LT )"},
                                       {SerialStepKind::Log, "LT:0 : 0"},
                                       {SerialStepKind::PlayAsterisk, {}},
                                       {SerialStepKind::Trigger, {}}}));
}

TEST(SerialReceive, MenuScreenRefusesWithoutReplyOrTrigger) {
    Receiver r;
    EXPECT_EQ(r.feed("CC\r", 1000, {true, 0, 0}),
              (std::vector<SerialStep>{{SerialStepKind::Log, "RS232C RECV : 43 43 0D (CC )"},
                                       {SerialStepKind::Log, "メニュー画面では測定できません。"}}));
}

// Of 40 bytes the first 32 are kept and the rest dropped. The line end then sets the index back to
// 0, without which no later command could be read.
TEST(SerialReceive, FullBufferHoldsAtThirtyTwoUntilLineEnd) {
    Receiver r;
    r.feed(forty, 1000);
    EXPECT_EQ(r.index, kCommandBufSize);
    EXPECT_EQ(r.buffer[31], 'A');
    r.feed("\n", 1000);
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(r.lastTime, 1000);
}

TEST(SerialReceive, FloodOfRandomBytesKeepsStateInBounds) {
    Receiver r;
    // A fixed seed makes every run feed the same bytes, so a failure can be repeated. The unsigned
    // multiplication wraps by definition.
    std::uint32_t seed = 12345, tick = 0;
    for (int event = 0; event < 2000; ++event) {
        std::string bytes;
        for (int i = 0; i < 100; ++i) {
            seed = seed * 1664525u + 1013904223u;
            bytes += static_cast<char>(seed >> 24);
        }
        // Steps of 0 to 299 ticks fall on both sides of the 200-tick pause, so lines are both
        // continued and dropped.
        tick += seed % 300;
        for (const auto& s : r.feed(bytes, tick)) {
            if (s.kind == SerialStepKind::Log) {
                // 14 characters of "RS232C RECV : ", three for each of the 100 bytes in hex, and
                // 31 echoed characters with two brackets.
                EXPECT_LE(s.text.size(), 14u + 300u + 33u);
            }
        }
        ASSERT_GE(r.index, 0);
        ASSERT_LE(r.index, kCommandBufSize);
    }
}

}  // namespace
