/*
 * These tests feed small in-memory or temporary files to the spectrum row and wavelength axis
 * readers and check the status, the message and which output slots were written. TextLines cuts
 * the text into its non-empty lines first, and the readers address those by zero-based index,
 * while messages count lines as they stand in the file. Output arrays are filled beforehand or
 * made larger than the channel count, so a stray or missing write shows up.
 */
#include <gtest/gtest.h>

#include "base/TextEncoding.h"
#include "files/SpectrumReaders.h"
#include "support/TempDir.h"

using namespace Lumedra;
using Lumedra::test::TempDir;

namespace {

const std::string kLead = "1, ,A,0.0000,0,0,0,0,0,0,0,0,0,0,";  // 14 leading cells
// Two lines, so the row under test has index 2. The fourteen commas put 600 in column 15, where
// channel 0 of a row also stands after kLead; channel k is therefore column 15 + k.
const std::string kHeader = "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,,600,600.5,601\r\n";

struct RowCase {
    const char* name;
    std::string text;
    ReadStatus status;
    std::array<int, 4> values;  // channels 0..2 and the untouched slot 3
    const char* messagePart;
};

}  // namespace

TEST(SpectrumRow, Cases) {
    // Channels are stored as they are parsed, so a failure keeps those before it: "10,0.25,30"
    // leaves {10, 7, 7, 7} and names column 16. Three channels need 14 + 3 = 17 cells. 2147483647
    // is the largest 32-bit int and one more is out of range, yet the thirteen digits of
    // 0000000000042 still read as 42.
    const RowCase cases[] = {
        {"row", kHeader + kLead + "10,-20,30\r\n", ReadStatus::Ok, {10, -20, 30, 7}, ""},
        {"blanks around and extra cells",
         kHeader + kLead + " 10 ,+20,30,99,x\r\n",
         ReadStatus::Ok,
         {10, 20, 30, 7},
         ""},
        {"nine and ten digits, leading zeros, the last cell without a line end",
         kHeader + kLead + "999999999,2147483647,0000000000042",
         ReadStatus::Ok,
         {999999999, 2147483647, 42, 7},
         ""},
        {"empty lines do not count",
         "\r\n" + kHeader + "\n\n\r" + kLead + "1,2,3",
         ReadStatus::Ok,
         {1, 2, 3, 7},
         ""},
        {"only the two header lines", kHeader, ReadStatus::TooFewLines, {7, 7, 7, 7}, ""},
        {"too few cells",
         kHeader + kLead + "10,20\r\n",
         ReadStatus::Failed,
         {10, 20, 7, 7},
         "セルが足りません (16 個, 17 個必要)"},
        {"too few leading cells",
         kHeader + "1,2,3\r\n",
         ReadStatus::Failed,
         {7, 7, 7, 7},
         "セルが足りません (3 個, 17 個必要)"},
        {"decimal point",
         kHeader + kLead + "10,0.25,30\r\n",
         ReadStatus::Failed,
         {10, 7, 7, 7},
         "16 列目: '0.25' は整数ではありません"},
        {"out of range", kHeader + kLead + "2147483648,1,1\r\n", ReadStatus::Failed, {7, 7, 7, 7}, "範囲外"},
        {"empty cell", kHeader + kLead + "1,,3\r\n", ReadStatus::Failed, {1, 7, 7, 7}, "整数ではありません"},
    };
    for (const auto& c : cases) {
        TextLines file;
        file.assign("f.csv", c.text);
        // No row holds a 7 in its channels, so a 7 left here means the slot was not written.
        std::array<int, 4> values{7, 7, 7, 7};
        const auto outcome = readSpectrumRow(file, 2, 3, values);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(values, c.values) << c.name;
        // An empty messagePart is found in any message, so the check on emptiness below is what
        // pins those cases: TooFewLines comes without a message, Failed with one.
        EXPECT_NE(outcome.message.find(c.messagePart), std::string::npos)
            << c.name << ": " << outcome.message;
        EXPECT_EQ(outcome.message.empty(), c.status != ReadStatus::Failed) << c.name;
    }
}

// The re-evaluation refuses longer rows; the reading back takes their channels.
TEST(SpectrumRow, SaysWhenTheRowGoesOnPastItsLastChannel) {
    // The comma after 30 already opens an eighteenth cell, so an empty extra cell counts as going
    // on.
    const std::pair<std::string, bool> cases[] = {
        {"10,20,30", false}, {"10,20,30\r\n", false}, {"10,20,30,99", true}, {"10,20,30,", true}};
    for (const auto& [cells, beyond] : cases) {
        TextLines file;
        file.assign("f.csv", kHeader + kLead + cells);
        std::array<int, 3> values{};
        const auto outcome = readSpectrumRow(file, 2, 3, values);
        EXPECT_TRUE(outcome.ok()) << cells;
        EXPECT_EQ(outcome.cellsBeyond, beyond) << cells;
    }
}

TEST(SpectrumRow, MessagesNameTheFileLineAndStayOnOneShortLine) {
    TextLines file;
    const std::string hugeCell(4 << 20, '9');
    file.assign("f.csv", kHeader + "\r\n\r\n" + kLead + "1," + hugeCell + "\x01,3");
    std::array<int, 3> values{};
    const auto outcome = readSpectrumRow(file, 2, 3, values);
    ASSERT_EQ(outcome.status, ReadStatus::Failed);
    EXPECT_NE(outcome.message.find("'f.csv' 5 行目, 16 列目"), std::string::npos) << outcome.message;
    EXPECT_LT(outcome.message.size(), 200u);
    EXPECT_EQ(outcome.message.find_first_of("\r\n\x01"), std::string::npos);
}

TEST(SpectrumRow, NeverWritesPastTheArrayNorReadsPastTheLines) {
    TextLines file;
    file.assign("f.csv", kHeader + kLead + "1,2,3");
    std::array<int, 2> small{};
    EXPECT_EQ(readSpectrumRow(file, 2, 3, small).status, ReadStatus::Failed);
    // The first two values would have fitted, yet nothing is written: the array's size is checked
    // before any cell is stored.
    EXPECT_EQ(small, (std::array<int, 2>{}));
    std::array<int, 3> values{};
    EXPECT_EQ(readSpectrumRow(file, -1, 3, values).status, ReadStatus::TooFewLines);
    // Three lines have indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(readSpectrumRow(file, 3, 3, values).status, ReadStatus::TooFewLines);
    EXPECT_EQ(readSpectrumRow(file, 2, 0, values).status, ReadStatus::Failed);
}

TEST(SpectrumRow, ReadsFilesInCp932Utf16AndGarbage) {
    TempDir dir;
    std::array<int, 3> values{};
    const auto sjis = dir.write(
        "s.csv",
        utf8ToCp932("Tavrilo,吸光度,①\r\n" + std::string(",,,,,,,,,,,,,,1,2,3\r\n") + kLead + "4,5,6\r\n"));
    EXPECT_TRUE(readSpectrumRowFromFile(sjis, 2, 3, values).ok());
    EXPECT_EQ(values, (std::array<int, 3>{4, 5, 6}));

    std::string utf16 = "\xFF\xFE";
    // The braces make a two-character string, the ASCII byte and a zero, which is UTF-16 LE;
    // parentheses would take c as a repeat count.
    for (char c : kHeader + kLead + "7,8,9\r\n") utf16 += std::string{c, '\0'};
    EXPECT_TRUE(readSpectrumRowFromFile(dir.write("u.csv", utf16), 2, 3, values).ok());
    EXPECT_EQ(values, (std::array<int, 3>{7, 8, 9}));

    std::string garbage;
    // 7919 is odd, so each run of 256 steps goes through every byte value once, line ends and zero
    // included.
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) % 256);
    const auto outcome = readSpectrumRowFromFile(dir.write("g.csv", garbage), 2, 3, values);
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.message.find_first_of("\r\n"), std::string::npos);

    const auto missing = readSpectrumRowFromFile(dir.file("none.csv"), 2, 3, values);
    EXPECT_EQ(missing.status, ReadStatus::Failed);
    EXPECT_NE(missing.message.find("none.csv"), std::string::npos);
}

TEST(WavelengthAxis, NeedsChannelCountLinesAndStopsAtTheFirstBadOne) {
    std::array<double, 4> axis{9, 9, 9, 9};
    TextLines file;
    file.assign("a.wc", "900\r\n\r\n 900.8 \r\n9.016E+02\r\n999\r\n");
    EXPECT_TRUE(readWavelengthAxis(file, 3, axis).ok());
    EXPECT_EQ(axis, (std::array<double, 4>{900, 900.8, 901.6, 9}));

    file.assign("a.wc", "900\n900.8\n");
    EXPECT_EQ(readWavelengthAxis(file, 3, axis).status, ReadStatus::TooFewLines);
    // The slots held 900, 900.8 and 901.6 from the call before. A file that is too short zeroes
    // all three channels, even those it has lines for, whereas a row reader leaves unread slots
    // alone.
    EXPECT_EQ(axis, (std::array<double, 4>{0, 0, 0, 9}));

    file.assign("a.wc", "900\nabc\n901\n");
    const auto outcome = readWavelengthAxis(file, 3, axis);
    EXPECT_EQ(outcome.status, ReadStatus::Failed);
    EXPECT_NE(outcome.message.find("'abc'"), std::string::npos);
    // Reading stops at the bad line, so the valid 901 after it is not stored.
    EXPECT_EQ(axis, (std::array<double, 4>{900, 0, 0, 9}));
}

TEST(TextLines, CutAtEveryLineEndWithEmptyLinesDroppedAndCountedForMessages) {
    const struct {
        std::string text;
        std::vector<std::string_view> lines;
        std::vector<int> fileLines;
    } cases[] = {
        {"", {}, {}},
        {"a", {"a"}, {1}},
        {"a,1\r\nb,2\r\n", {"a,1", "b,2"}, {1, 2}},
        {"a\rb\nc", {"a", "b", "c"}, {1, 2, 3}},
        {"\r\n\n\ra\r\r\nb", {"a", "b"}, {4, 6}},
        {"a\n\r", {"a"}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        TextLines file;
        file.assign("t.csv", c.text);
        EXPECT_EQ(file.lines, c.lines);
        for (std::size_t i = 0; i < c.fileLines.size(); ++i)
            EXPECT_EQ(file.fileLineNumber(i), c.fileLines[i]);
    }
}
