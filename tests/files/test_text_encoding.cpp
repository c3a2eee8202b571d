#include <gtest/gtest.h>

#include "files/TextEncoding.h"

using namespace Lumedra;

namespace {

struct Cp932Case {
    const char* utf8;
    std::string cp932;
};

const Cp932Case kJapaneseTexts[] = {
    {"吸光度,", "\x8B\x7A\x8C\xF5\x93\x78,"},
    {"ｿﾌﾄｳｪｱ", "\xBF\xCC\xC4\xB3\xAA\xB1"},  // half-width katakana: one byte each
    {"～", "\x81\x60"},                      // full-width tilde
    {"①", "\x87\x40"},                       // circled digit (a CP932 extension)
    {"Tavrilo,2024/05/01 9:03:07,", "Tavrilo,2024/05/01 9:03:07,"},
};

}  // namespace

TEST(TextEncoding, Cp932RoundTripsJapaneseTexts) {
    for (const auto& c : kJapaneseTexts) {
        EXPECT_EQ(utf8ToCp932(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    }
}

TEST(TextEncoding, UnmappableAndInvalidInputIsReplacedNotDropped) {
    EXPECT_EQ(utf8ToCp932("a€b"), "a?b");  // no CP932 form
    EXPECT_EQ(utf8ToCp932("a\xFF"
                          "b"),
              "a?b");  // not UTF-8 at all
    EXPECT_EQ(cp932ToUtf8("a\xA0"
                          "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(cp932ToUtf8("a\x8B"), "a\xEF\xBF\xBD");  // lead byte cut off at the end
}

TEST(TextEncoding, SystemCodePageIsUtf8HereAndRoundTrips) {
    EXPECT_EQ(systemToUtf8(utf8ToSystem("保存フォルダ")), "保存フォルダ");
#ifndef _WIN32
    EXPECT_EQ(utf8ToSystem("C:\\データ\\"), "C:\\データ\\");
#endif
}

TEST(TextEncoding, DecodeFileTextHonoursByteOrderMarks) {
    const std::string text = "吸光度,1";
    EXPECT_EQ(decodeFileText("\xEF\xBB\xBF" + text), text);
    // UTF-16 LE and BE of "吸1" (U+5438, '1')
    EXPECT_EQ(decodeFileText(std::string("\xFF\xFE\x38\x54\x31\x00", 6)), "吸1");
    EXPECT_EQ(decodeFileText(std::string("\xFE\xFF\x54\x38\x00\x31", 6)), "吸1");
    // a surrogate pair (U+1F600) in UTF-16 LE
    EXPECT_EQ(decodeFileText(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)), "\xF0\x9F\x98\x80");
    EXPECT_EQ(decodeFileText(std::string("\xFF\xFE\x00\x00\x38\x54\x00\x00", 8)), "吸");
}

TEST(TextEncoding, DecodeFileTextTakesValidUtf8ElseCp932) {
    EXPECT_EQ(decodeFileText("1,2,ｿﾌﾄ\r\n"), "1,2,ｿﾌﾄ\r\n");
    EXPECT_EQ(decodeFileText(utf8ToCp932("吸光度,①,～\r\n1,2")), "吸光度,①,～\r\n1,2");
    EXPECT_EQ(decodeFileText(""), "");
}
