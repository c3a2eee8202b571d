/*
 * Checks the rules for number fields as plain functions, without any window. entryKeyAction judges
 * one keystroke from the text, caret, selection and length limit, and entryLeaveText turns the
 * finished text into a clean number. The two depend on each other: the key rules let some
 * unfinished or odd texts through, and the rewrite on leaving settles them.
 */
#include <gtest/gtest.h>

#include "settings/EntryFilters.h"

using namespace Lumedra;

namespace {

constexpr KeyAction kIn = KeyAction::Accept;
constexpr KeyAction kOut = KeyAction::Refuse;

// One row holds the field before the keystroke and the expected verdict. The selection runs from
// the caret to the right: in "1.5" with caret 1 and 2 selected, ".5" is about to be replaced, so a
// new point may enter.
struct KeyCase {
    const char16_t* text;
    std::size_t caret;
    std::size_t selected;
    char32_t key;
    KeyAction expected;
};

void expectKeys(EntryKind kind, std::initializer_list<KeyCase> cases) {
    for (const auto& c : cases) {
        // The last member is the length limit. Zero means no limit, so the rules of the kind alone
        // decide here.
        EntryField field{c.text, c.caret, c.selected, 0};
        EXPECT_EQ(entryKeyAction(kind, field, c.key), c.expected)
            << "kind " << static_cast<int>(kind) << ", text of " << std::u16string_view(c.text).size()
            << " chars, caret " << c.caret << ", selected " << c.selected << ", key " << int(c.key);
    }
}

}  // namespace

TEST(EntryKeys, DecimalKeepsLeadingZerosMinusAndPointInPlace) {
    // The rows do not add up to a full number check. A 1 may enter in front of "-5", which gives
    // "1-5"; leaving the field then turns that into 0.
    expectKeys(EntryKind::Decimal, {
                                       {u"", 0, 0, U'0', kIn},    {u"5", 0, 0, U'0', kOut},
                                       {u"5", 0, 1, U'0', kIn},   {u"0", 1, 0, U'0', kOut},
                                       {u"10", 1, 0, U'0', kIn},  {u"0.5", 1, 0, U'0', kOut},
                                       {u"-", 1, 0, U'0', kIn},   {u"-0", 2, 0, U'0', kOut},
                                       {u"-0", 1, 0, U'0', kOut}, {u"-5", 1, 0, U'0', kIn},
                                       {u"1.5", 3, 0, U'0', kIn}, {u"1.5", 3, 0, U'.', kOut},
                                       {u"1.5", 1, 2, U'.', kIn}, {u"5", 0, 0, U'-', kIn},
                                       {u"-5", 0, 0, U'-', kOut}, {u"-5", 0, 2, U'-', kIn},
                                       {u"5", 1, 0, U'-', kOut},  {u"-5", 0, 0, U'1', kIn},
                                       {u"12", 2, 0, U'\b', kIn}, {u"12", 2, 0, U'\r', KeyAction::Rewrite},
                                   });
}

TEST(EntryKeys, IntegerKindsTakeZeroOnlyBehindTheFirstDigit) {
    // Unlike Decimal, these kinds accept a zero behind a lone zero. The surplus zeros go when the
    // field is left, as "007" becomes "7".
    for (EntryKind kind : {EntryKind::Unsigned, EntryKind::Signed})
        expectKeys(kind, {
                             {u"", 0, 0, U'0', kIn},
                             {u"5", 0, 0, U'0', kOut},
                             {u"5", 0, 1, U'0', kIn},
                             {u"5", 1, 0, U'0', kIn},
                             {u"0", 1, 0, U'0', kIn},
                             {u"5", 1, 0, U'7', kIn},
                             {u"5", 1, 0, U'\b', kIn},
                             {u"5", 1, 0, U'\r', KeyAction::Rewrite},
                             {u"5", 1, 0, U'.', kOut},
                         });
    // A minus needs the Signed kind, the caret at the start and no minus in the text yet.
    expectKeys(EntryKind::Unsigned, {{u"", 0, 0, U'-', kOut}, {u"5", 0, 0, U'-', kOut}});
    expectKeys(EntryKind::Signed, {{u"", 0, 0, U'-', kIn},
                                   {u"5", 0, 0, U'-', kIn},
                                   {u"-5", 0, 0, U'-', kOut},
                                   {u"5", 1, 0, U'-', kOut}});
}

TEST(EntryKeys, EveryKindRefusesLettersBlanksCommaFullWidthAndControlCharacters) {
    // The caret stands between two digits, where an ordinary digit would be accepted, so each
    // refusal is due to the character itself. The full-width digits make sure that only ASCII
    // digits count.
    const char32_t refused[] = {U'a', U'E',   U' ', U',', U'+', U'１', U'０', U'\t', 22 /* Ctrl+V */,
                                27,   0x1F600};
    for (EntryKind kind : {EntryKind::Unsigned, EntryKind::Decimal, EntryKind::Signed})
        for (char32_t key : refused)
            EXPECT_EQ(entryKeyAction(kind, EntryField{u"12", 1, 0, 0}, key), kOut)
                << static_cast<int>(kind) << " " << int(key);
}

TEST(EntryKeys, LengthLimitCountsWhatSurvivesTheKeystroke) {
    // With a limit of 3, a fourth digit is refused, but with one character selected two survive
    // and the new one fits. Backspace and Enter add nothing, so the limit does not hold them back.
    EXPECT_EQ(entryKeyAction(EntryKind::Unsigned, EntryField{u"123", 3, 0, 3}, U'4'), kOut);
    EXPECT_EQ(entryKeyAction(EntryKind::Unsigned, EntryField{u"123", 2, 1, 3}, U'4'), kIn);
    EXPECT_EQ(entryKeyAction(EntryKind::Unsigned, EntryField{u"123", 3, 0, 3}, U'\b'), kIn);
    EXPECT_EQ(entryKeyAction(EntryKind::Unsigned, EntryField{u"123", 3, 0, 3}, U'\r'), KeyAction::Rewrite);
    // A caret beyond the text (a stale position) stands at its end.
    EXPECT_EQ(entryKeyAction(EntryKind::Decimal, EntryField{u"1.5", 9, 4, 0}, U'.'), kOut);
}

TEST(EntryLeave, TextsBecomeCleanNumbers) {
    struct Case {
        EntryKind kind;
        const char* text;
        const char* expected;
    };
    // Values beyond 32 bits become 0 and are neither cut to the limit nor wrapped: 4294967295 is
    // the last unsigned one that stays, and 2147483648 is one too many for Signed. Small decimals
    // may come out with an exponent, although the key rules refuse a typed E.
    const Case cases[] = {
        {EntryKind::Decimal, "4.50", "4.5"},
        {EntryKind::Decimal, ".5", "0.5"},
        {EntryKind::Decimal, "5.", "5"},
        {EntryKind::Decimal, "-", "0"},
        {EntryKind::Decimal, "", "0"},
        {EntryKind::Decimal, "-0", "0"},
        {EntryKind::Decimal, "0.00001", "1E-05"},
        {EntryKind::Decimal, "1-5", "0"},
        {EntryKind::Unsigned, "007", "7"},
        {EntryKind::Unsigned, "", "0"},
        {EntryKind::Unsigned, "4294967295", "4294967295"},
        {EntryKind::Unsigned, "4294967296", "0"},
        {EntryKind::Unsigned, "-5", "0"},
        {EntryKind::Signed, "-007", "-7"},
        {EntryKind::Signed, "-", "0"},
        {EntryKind::Signed, "2147483648", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryLeaveText(c.kind, c.text), c.expected)
            << static_cast<int>(c.kind) << " '" << c.text << "'";
}

TEST(EntryLeave, FormulaWavelengthsAndCoefficientsAreEmptiedInsteadOfZero) {
    // The third argument only changes what a failure gives, an empty text in place of "0". A
    // readable number is still cleaned, so "700.0" becomes "700".
    EXPECT_EQ(entryLeaveText(EntryKind::Decimal, "", true), "");
    EXPECT_EQ(entryLeaveText(EntryKind::Decimal, "-", true), "");
    EXPECT_EQ(entryLeaveText(EntryKind::Decimal, "700.0", true), "700");
    for (const char* name : {"txtR1Wave1", "txtR1Coef6", "txtR2Wave3", "txtRWave1", "txtRCoef2"})
        EXPECT_TRUE(entryEmptiesOnFailure(name)) << name;
    // Several of these also begin with txtR or contain Wave, so neither part alone may decide.
    for (const char* name : {"txtR1Base", "txtSmo", "txtWaveStart", "txtRSWait", "txtRemove"})
        EXPECT_FALSE(entryEmptiesOnFailure(name)) << name;
}
