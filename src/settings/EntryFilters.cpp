/*
 * Judges single keystrokes in a numeric entry field and rewrites its text when the field is left.
 * entryKeyAction splits the field around its selection, lets characterAction choose a rule by
 * entry kind, and then applies the length limit. The key rules look at characters and positions,
 * not at the number's value, so a lone "-" passes while typing; entryLeaveText parses the whole
 * text instead. Apart from the constant rule table, nothing is kept between calls.
 */
#include "settings/EntryFilters.h"

#include <algorithm>

#include "base/NumberFormat.h"

namespace Lumedra {

namespace {

constexpr char16_t kZero = u'0';
constexpr char16_t kPoint = u'.';
constexpr char16_t kMinus = u'-';

// Zero does not count here: characterAction tests this first, and a match would bypass the zero
// rules.
bool isDigit(char32_t c) { return c >= U'1' && c <= U'9'; }

// The field's parts that survive a keystroke, and where the caret stands.
struct Parts {
    std::u16string_view text, before, after;
    std::size_t caret;
    bool wholeSelected;
};

// Both ends are clamped to the text, so substr cannot throw on a stale selection. "12.5" with
// start 1 and length 2 gives before "1", after "5", caret 1.
Parts split(const EntryField& f) {
    std::size_t start = std::min(f.selectionStart, f.text.size());
    std::size_t end = std::min(start + f.selectionLength, f.text.size());
    return {f.text, f.text.substr(0, start), f.text.substr(end), start, start == 0 && end == f.text.size()};
}

bool emptyOrWholeSelected(const Parts& p) { return p.text.empty() || p.wholeSelected; }

// No zero in front of existing text.
KeyAction integerZero(const Parts& p) {
    if (p.caret != 0) return KeyAction::Accept;
    // Selecting only part of the text is not enough: with "1" selected in "12", the zero would
    // leave "02".
    return emptyOrWholeSelected(p) ? KeyAction::Accept : KeyAction::Refuse;
}

// No zero where it would lead the number: "00", "0.5" -> "00.5", "-0" -> "-00".
KeyAction decimalZero(const Parts& p) {
    switch (p.caret) {
        case 0:
            return emptyOrWholeSelected(p) ? KeyAction::Accept : KeyAction::Refuse;
        case 1:
            // The clamped caret is 1, so the text holds at least one character and front() is
            // valid.
            if (p.text.front() == kZero) return KeyAction::Refuse;
            // In "-0.5" with the caret behind the minus, a zero would give "-00.5".
            if (p.text.front() == kMinus && !p.after.empty() && p.after.front() == kZero)
                return KeyAction::Refuse;
            return KeyAction::Accept;
        case 2:
            return p.text.substr(0, 2) == u"-0" ? KeyAction::Refuse : KeyAction::Accept;
        default:
            return KeyAction::Accept;
    }
}

// A minus only in front, and only one.
KeyAction minus(const Parts& p) {
    if (p.caret != 0) return KeyAction::Refuse;
    if (emptyOrWholeSelected(p)) return KeyAction::Accept;
    // A selected minus is in neither part, so with "-" selected in "-5" a new minus may replace
    // it.
    return p.after.find(kMinus) != std::u16string_view::npos ? KeyAction::Refuse : KeyAction::Accept;
}

KeyAction point(const Parts& p) {
    // The selected text is not searched, because the key replaces it: with "." selected in "1.5",
    // a point is accepted.
    bool held = p.before.find(kPoint) != std::u16string_view::npos ||
                p.after.find(kPoint) != std::u16string_view::npos;
    return held ? KeyAction::Refuse : KeyAction::Accept;
}

KeyAction characterAction(EntryKind kind, const Parts& p, char32_t key) {
    if (isDigit(key)) return KeyAction::Accept;
    if (key == kZero) return kind == EntryKind::Decimal ? decimalZero(p) : integerZero(p);
    if (key == kPoint && kind == EntryKind::Decimal) return point(p);
    if (key == kMinus && kind != EntryKind::Unsigned) return minus(p);
    // Enter inserts nothing for any kind; the caller is told to rewrite the text.
    if (key == kKeyEnter) return KeyAction::Rewrite;
    if (key == kKeyBackspace) return KeyAction::Accept;
    return KeyAction::Refuse;
}

}  // namespace

KeyAction entryKeyAction(EntryKind kind, const EntryField& field, char32_t key) {
    Parts p = split(field);
    KeyAction action = characterAction(kind, p, key);
    bool inserts = key != kKeyEnter && key != kKeyBackspace;
    // Selected characters do not count, since the key replaces them. With a limit of 8, a full
    // field refuses a digit (8 + 1 = 9) but takes it with two selected (6 + 1 = 7). A maxLength of
    // 0 means no limit.
    if (action == KeyAction::Accept && inserts && field.maxLength > 0 &&
        p.before.size() + p.after.size() + 1 > field.maxLength)
        return KeyAction::Refuse;
    return action;
}

std::string entryLeaveText(EntryKind kind, std::string_view text, bool emptyOnFailure) {
    std::string failed = emptyOnFailure ? "" : "0";
    switch (kind) {
        case EntryKind::Decimal: {
            auto v = parseDouble(text);
            return v ? formatGeneral(*v) : failed;
        }
        case EntryKind::Unsigned: {
            auto v = parseUInt32(text);
            return v ? formatInt(*v) : failed;
        }
        case EntryKind::Signed: {
            auto v = parseInt32(text);
            return v ? formatInt(*v) : failed;
        }
    }
    return failed;
}

const std::vector<EntryFieldRule>& entryFieldRules() {
    constexpr EntryKind kDec = EntryKind::Decimal;
    constexpr EntryKind kUns = EntryKind::Unsigned;
    constexpr EntryKind kSig = EntryKind::Signed;
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<EntryFieldRule> rules = {
        {"txtSmo", kDec, true, 8},
        {"txtSeg", kDec, true, 8},
        {"txtYUpper", kDec, true, 8},
        {"txtYLower", kDec, true, 8},
        {"txtWaveStart", kDec, true, 0},
        {"txtWaveEnd", kDec, true, 0},
        {"txtCalLow1", kDec, true, 10},
        {"txtCalHigh1", kDec, true, 10},
        {"txtR1Wave1", kDec, true, 8},
        {"txtR1Wave2", kDec, true, 8},
        {"txtR1Wave3", kDec, true, 8},
        {"txtR1Wave4", kDec, true, 8},
        {"txtR1Wave5", kDec, true, 8},
        {"txtR1Wave6", kDec, true, 8},
        {"txtR1Coef1", kDec, true, 16},
        {"txtR1Coef2", kDec, true, 16},
        {"txtR1Coef3", kDec, true, 16},
        {"txtR1Coef4", kDec, true, 16},
        {"txtR1Coef5", kDec, true, 16},
        {"txtR1Coef6", kDec, true, 16},
        {"txtR1Base", kDec, true, 0},
        {"txtCalibA", kDec, false, 0},
        {"txtCalibB1", kDec, false, 0},
        {"txtCalibB2", kDec, false, 0},
        {"txtCalibB3", kDec, false, 0},
        {"txtCalibB4", kDec, false, 0},
        {"txtCalibB5", kDec, false, 0},
        {"txtParaTime", kUns, true, 8},
        {"txtParaGain", kUns, true, 3},
        {"txtParaTimeDefault", kUns, true, 8},
        {"txtTimer", kUns, true, 8},
        {"txtRSWait", kUns, true, 8},
        {"txtAutoMeasureWait", kUns, true, 8},
        {"txtMeasureMaxNum", kUns, true, 8},
        {"txtRSSendSL", kUns, true, 8},
        {"txtRSSendST", kUns, true, 8},
        {"txtSampleOffset", kUns, true, 8},
        {"txtSUM", kUns, true, 8},
        {"txtRemove", kUns, true, 8},
        {"txtWaveCH", kUns, true, 0},
        {"txtGateLwl", kUns, true, 3},
        {"txtGateSwl", kUns, true, 3},
        {"txtPMAExposureTime", kUns, true, 5},
        {"txtPMAPixelClock", kUns, true, 3},
        {"txtParaTime2", kUns, false, 0},
        {"txtParaGain2", kUns, false, 0},
        {"txtParaEdge", kUns, false, 0},
        {"txtParaMode", kUns, false, 0},
        {"txtGateIntervalStep", kSig, true, 3},
    };
    return rules;
}

bool entryEmptiesOnFailure(std::string_view name) {
    // Checking the prefix first also ensures there are four characters to remove. "txtR1Wave3"
    // shrinks to "1Wave3", then "Wave3", and matches; "txtR1Base" and "txtRemove" end as "Base"
    // and "emove" and do not.
    if (name.substr(0, 4) != "txtR") return false;
    name.remove_prefix(4);
    while (!name.empty() && name.front() >= '0' && name.front() <= '9') name.remove_prefix(1);
    return name.substr(0, 4) == "Wave" || name.substr(0, 4) == "Coef";
}

}  // namespace Lumedra
