/*
 * Checks that appendTrimmed ends each entry with CRLF and cuts the text to its last fifty
 * non-empty lines once it holds more, with splitNonEmptyLines doing the counting.
 */
#include <gtest/gtest.h>

#include "core/LogText.h"

using namespace Lumedra;

TEST(LogText, KeepsTheLastFiftyNonEmptyLinesInOrder) {
    std::string box;
    for (int i = 1; i <= 60; ++i) box = appendTrimmed(box, "line " + std::to_string(i));
    auto lines = splitNonEmptyLines(box);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines.front(), "line 11");
    EXPECT_EQ(lines.back(), "line 60");
}

TEST(LogText, EntryWithLineBreaksAddsSeveralLinesAndEmptyOnesVanishOnlyWhenTrimming) {
    std::string box = appendTrimmed("", "a\r\n\r\nb\nc");
    EXPECT_EQ(box, "a\r\n\r\nb\nc\r\n");  // under the limit the text stands as it is
    // Three non-empty lines plus 47 make exactly fifty, so nothing is trimmed yet. The next entry
    // is the 51st and drops both "a" and the blank line.
    for (int i = 0; i < 47; ++i) box = appendTrimmed(box, "x");
    EXPECT_EQ(splitNonEmptyLines(box).size(), 50u);
    EXPECT_NE(box.find("\r\n\r\n"), std::string::npos);
    box = appendTrimmed(box, "y");
    EXPECT_EQ(box.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(splitNonEmptyLines(box).front(), "b");
}

TEST(LogText, SplitsAtEveryKindOfLineEnd) {
    EXPECT_EQ(splitNonEmptyLines("a\rb\nc\r\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(splitNonEmptyLines("\r\n\n\r").empty());
}
