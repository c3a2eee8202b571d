/*
 * Checks the text functions of a log box and of the rule text behind another box. Entries are
 * appended to a string that holds at most fifty non-empty lines once trimmed, and the splitter is
 * used to count and read them back. The last test converts between CRLF and the bare LF of a box.
 */
#include <gtest/gtest.h>

#include "screens/LogText.h"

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
    // The first entry holds three non-empty lines, so 47 more make exactly 50 and nothing is
    // trimmed yet. The 51st triggers the trim, which drops "a" and the blank line together.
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

TEST(LogText, BoxAndRuleLineEndsTurnIntoEachOther) {
    const struct {
        const char* rule;
        const char* box;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb"},
        {"a\rb\r\n", "a\nb"},  // a lone CR ends a line too
        {"a\r\n\r\n", "a\n"},  // only the one line end at the end goes
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(boxText(c.rule), c.box) << c.rule;
    EXPECT_EQ(ruleText("a\nb"), "a\r\nb\r\n");
    EXPECT_EQ(ruleText("a\n"), "a\r\n");
    EXPECT_EQ(ruleText(""), "");
}
