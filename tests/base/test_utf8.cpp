/*
 * Checks nextUtf8Char, which decodes the character at a byte position and reports its code point,
 * its length and whether it was malformed. The well-formed cases sit mainly at the limits of each
 * length. A malformed sequence costs one byte, so a caller that adds the length moves on and meets
 * the next good character.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "base/Utf8.h"

using namespace Lumedra;

namespace {

struct Step {
    std::string_view text;
    char32_t codePoint;
    std::size_t length;
};

}  // namespace

TEST(Utf8, WellFormedCharactersGiveTheirCodePointAndLength) {
    // The zero character needs its length given, since a view of a plain literal ends there. An
    // encoded U+FFFD is well formed, so callers must look at the flag and not at the code point to
    // find errors.
    const Step cases[] = {
        {"A", U'A', 1},
        {{"\0", 1}, U'\0', 1},
        {"\xC2\x80", 0x80, 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xE0\xA0\x80", 0x800, 3},
        {"測", 0x6E2C, 3},
        {"\xED\x9F\xBF", 0xD7FF, 3},  // the last before the surrogates
        {"\xEF\xBF\xBD", kReplacementCharacter, 3},
        {"\xF0\x90\x80\x80", 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    };
    for (const Step& c : cases) {
        const Utf8Char got = nextUtf8Char(c.text, 0);
        EXPECT_FALSE(got.malformed) << c.text;
        EXPECT_EQ(got.codePoint, c.codePoint) << c.text;
        EXPECT_EQ(got.length, c.length) << c.text;
    }
}

TEST(Utf8, AByteThatStartsNoCharacterIsTakenAlone) {
    // Overlong means more bytes than needed: E0 9F BF would give 0x7FF, which fits in two.
    const std::string_view cases[] = {
        "\x80",              // continuation byte without a lead
        "\xC0\xAF",          // overlong
        "\xC1\xBF",          // overlong
        "\xE0\x9F\xBF",      // overlong
        "\xF0\x8F\xBF\xBF",  // overlong
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF5\x80\x80\x80",  // no lead at all
        "\xFF",
        "\xE3\x81",      // cut off at the end
        "\xE3\x81z",     // cut off by another character
        "\xF0\x9F\x98",  // cut off
        "\xF0\x9F\x98z",
    };
    for (std::string_view text : cases) {
        const Utf8Char got = nextUtf8Char(text, 0);
        // The bytes are no valid UTF-8, so the message prints them escaped.
        EXPECT_TRUE(got.malformed) << testing::PrintToString(text);
        // Taking more than one byte of E3 81 "z" could lose the good "z".
        EXPECT_EQ(got.length, 1u) << testing::PrintToString(text);
        EXPECT_EQ(got.codePoint, kReplacementCharacter) << testing::PrintToString(text);
    }
}

TEST(Utf8, AWalkReadsFromAnyPosition) {
    const std::string_view text = "a\xC3\xA9\x80z";
    std::u32string read;
    std::size_t malformed = 0;
    // The steps are 1, 2, 1 and 1 bytes; a length of zero would loop forever.
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = nextUtf8Char(text, pos);
        read += c.codePoint;
        malformed += c.malformed;
        pos += c.length;
    }
    EXPECT_EQ(read, (std::u32string{U'a', 0xE9, kReplacementCharacter, U'z'}));
    EXPECT_EQ(malformed, 1u);
}
