/*
 * Checks the conversions between UTF-8, CP932, the system code page and UTF-16, and the two ways
 * of decoding a whole file. decodeFileText always yields text and falls back to CP932, while
 * decodeProfileText refuses bad bytes and names their line. The last test switches the CP932 table
 * off through a global override and has to switch it back.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "base/TextEncoding.h"

using namespace Lumedra;

namespace {

struct Cp932Case {
    const char* utf8;
    std::string cp932;
};

// Each row is checked in both directions, so a character belongs here only if CP932 gives back the
// same code point.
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
    // The literal is split because a hexadecimal escape runs on over following hex digits and
    // would swallow the "b".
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
    // Outside Windows the conversion leaves the UTF-8 bytes as they are.
    EXPECT_EQ(utf8ToSystem("C:\\データ\\"), "C:\\データ\\");
#endif
}

TEST(TextEncoding, DecodeFileTextHonoursByteOrderMarks) {
    const std::string text = "吸光度,1";
    EXPECT_EQ(decodeFileText("\xEF\xBB\xBF" + text), text);
    // UTF-16 LE and BE of "吸1" (U+5438, '1')
    EXPECT_EQ(decodeFileText(std::string("\xFF\xFE\x38\x54\x31\x00", 6)), "吸1");
    // The length is passed because the text holds a zero byte, at which a plain literal would end.
    EXPECT_EQ(decodeFileText(std::string("\xFE\xFF\x54\x38\x00\x31", 6)), "吸1");
    // a surrogate pair (U+1F600) in UTF-16 LE
    EXPECT_EQ(decodeFileText(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)), "\xF0\x9F\x98\x80");
    // The UTF-32 LE mark begins with the UTF-16 LE mark FF FE, so the longer one has to be
    // recognised first.
    EXPECT_EQ(decodeFileText(std::string("\xFF\xFE\x00\x00\x38\x54\x00\x00", 8)), "吸");
}

TEST(TextEncoding, DecodeFileTextTakesValidUtf8ElseCp932) {
    EXPECT_EQ(decodeFileText("1,2,ｿﾌﾄ\r\n"), "1,2,ｿﾌﾄ\r\n");
    // The CP932 bytes start with 8B, which cannot begin a UTF-8 character, so the fallback
    // applies.
    EXPECT_EQ(decodeFileText(utf8ToCp932("吸光度,①,～\r\n1,2")), "吸光度,①,～\r\n1,2");
    EXPECT_EQ(decodeFileText(""), "");
}

namespace {

// Little- or big-endian UTF-16 bytes of ASCII text, with its byte-order mark.
std::string utf16Of(std::string_view ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        // The braces build a string of two characters, zero byte included.
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
}

}  // namespace

TEST(ProfileText, ByteOrderMarksDecideTheFormAndWhatIsNoTextIsRefusedWithItsLine) {
    struct Case {
        std::string bytes;
        TextForm form;
        // Zero means that the text was read; otherwise this is the line of the first bad bytes,
        // counted from 1, and the text stays empty.
        std::size_t badLine;
        std::string text;
    };
    const Case cases[] = {
        {utf8ToSystem("[S]\r\nK=吸\r\n"), TextForm::System, 0, "[S]\r\nK=吸\r\n"},
        {"\xEF\xBB\xBF[S]\r\nK=v", TextForm::Utf8Marked, 0, "[S]\r\nK=v"},
        {utf16Of("[S]\r\nK=v", false), TextForm::Utf16LE, 0, "[S]\r\nK=v"},
        {utf16Of("[S]\r\nK=v", true), TextForm::Utf16BE, 0, "[S]\r\nK=v"},
        {std::string("\xFF\xFE\x38\x54\x3D\xD8\x00\xDE", 8), TextForm::Utf16LE, 0, "吸\xF0\x9F\x98\x80"},
        // Bytes that no reading of the form takes, on the line they stand.
        {"[S]\r\nK=v\r\nL=\xFF\r\n", TextForm::System, 3, ""},
        {"\xEF\xBB\xBF[S]\nK=\xC3", TextForm::Utf8Marked, 2, ""},
        {std::string("[\0S\0]\0", 6), TextForm::System, 1, ""},  // UTF-16 without its mark
        {utf16Of("[S]\nK=", false) + std::string("\x00\xDC", 2), TextForm::Utf16LE, 2, ""},
        {utf16Of("[S]", true) + std::string(1, '\0'), TextForm::Utf16BE, 1,
         ""},  // a byte without its partner
        {std::string("\xFF\xFE\x00\x00\x38\x54\x00\x00", 8), TextForm::Utf16LE, 1, ""},  // UTF-32
    };
    for (const auto& c : cases) {
        const ProfileText t = decodeProfileText(c.bytes);
        EXPECT_EQ(t.form, c.form) << c.bytes;
        EXPECT_EQ(t.badLine, c.badLine) << c.bytes;
        EXPECT_EQ(t.utf8, c.text) << c.bytes;
    }
}

TEST(ProfileText, EachFormWritesBackWhatReadsTheSame) {
    // The last character lies beyond U+FFFF, so both UTF-16 forms must write it as a surrogate
    // pair and join it again.
    const std::string text = "[MENU]\r\nTITLE=メニュー \xF0\x9F\x98\x80\r\n";
    for (TextForm form : {TextForm::Utf8Marked, TextForm::Utf16LE, TextForm::Utf16BE}) {
        const std::string bytes = encodeProfileText(text, form);
        const ProfileText back = decodeProfileText(bytes);
        EXPECT_EQ(back.form, form);
        EXPECT_EQ(back.utf8, text);
    }
    EXPECT_EQ(encodeProfileText("[S]\r\n", TextForm::Utf16LE), utf16Of("[S]\r\n", false));
    EXPECT_EQ(encodeProfileText(text, TextForm::System), utf8ToSystem(text));
}

TEST(TextEncoding, WithoutACp932TableNothingButAsciiPassesEitherWay) {
    overrideCp932AvailableForTesting(false);
    EXPECT_FALSE(cp932Available());
    // One question mark stands for each character, not each byte: three kanji of three bytes give
    // three, and the four-byte emoji gives one.
    EXPECT_EQ(utf8ToCp932("吸光度,A\xF0\x9F\x98\x80"), "???,A?");
    // The lead byte 8B takes 7A with it, although 7A alone would be an ASCII "z"; the pair yields
    // a single replacement character.
    EXPECT_EQ(cp932ToUtf8("\x8B\x7A,\xB1,A"), "\xEF\xBF\xBD,\xEF\xBF\xBD,A");
    // An empty override brings the real table back; left at false, it would fail later CP932 tests
    // in this process.
    overrideCp932AvailableForTesting(std::nullopt);
    EXPECT_TRUE(cp932Available());
    EXPECT_EQ(utf8ToCp932("吸"), "\x8B\x7A");
}
