#include <gtest/gtest.h>

#include <set>

#include "base/Utf8.h"
#include "base/Wording.h"

using namespace Lumedra;

namespace {

// Every "{k}" of the words, as the details 0 to 9 show it.
std::multiset<char> slotsOf(Language language, Say what) {
    const std::string text =
        say(language, what, {"\x01", "\x02", "\x03", "\x04", "\x05", "\x06", "\x07", "\x08"});
    std::multiset<char> slots;
    for (char c : text)
        if (c >= 1 && c <= 8) slots.insert(c);
    return slots;
}

bool hasJapanese(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = nextUtf8Char(text, i);
        if (c.codePoint >= 0x3000) return true;
        i += c.length;
    }
    return false;
}

}  // namespace

// Both languages say the same facts: each message takes the same details in
// either, and the English words are English through and through.
TEST(Wording, EveryMessageTakesTheSameDetailsInBothLanguages) {
    for (int k = 0; k < kSayCount; ++k) {
        const auto what = static_cast<Say>(k);
        SCOPED_TRACE(k);
        EXPECT_EQ(slotsOf(Language::Japanese, what), slotsOf(Language::English, what));
        EXPECT_FALSE(hasJapanese(say(Language::English, what, {})));
        EXPECT_FALSE(say(Language::Japanese, what, {}).empty());
    }
}

TEST(Wording, DetailsFillTheirPlacesAndTheProcessLanguageChoosesTheWords) {
    EXPECT_EQ(messageLanguage(), Language::Japanese);  // the station's, unless a main chooses
    const std::string place = say(Say::FileLine, {"S1.csv", "4"});
    EXPECT_EQ(place, "'S1.csv' 4 行目");
    EXPECT_EQ(say(Say::CellsShort, {place, "3", "16"}),
              "'S1.csv' 4 行目: セルが足りません (3 個, 16 個必要)");
    setMessageLanguage(Language::English);
    EXPECT_EQ(say(Say::CellsShort, {say(Say::FileLine, {"S1.csv", "4"}), "3", "16"}),
              "'S1.csv' line 4: too few cells (3, 16 needed)");
    setMessageLanguage(Language::Japanese);
    // A detail that holds braces is taken as it is, never filled again.
    EXPECT_EQ(say(Language::English, Say::TooLarge, {"{1}"}), "'{1}' is too large to read.");
}
