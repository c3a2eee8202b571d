#pragma once
// Rules of the numeric entry fields: which typed character a field of each
// number kind lets in, and the clean number it is rewritten into when the
// operator presses Enter or leaves it. No state: every decision comes from
// the character and the field as it stands.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Lumedra {

enum class EntryKind { Unsigned, Decimal, Signed };

// A field at the moment a key arrives: its text (UTF-16, as the screen holds
// it), the caret (selection start), the selected length and its length
// limit (0: none).
struct EntryField {
    std::u16string_view text;
    std::size_t selectionStart = 0;
    std::size_t selectionLength = 0;
    std::size_t maxLength = 0;
};

enum class KeyAction {
    Accept,   // the character enters the field
    Refuse,   // the field stays as it was
    Rewrite,  // Enter: rewrite the text as on leaving, and let the key go on
};

inline constexpr char32_t kKeyBackspace = 8;
inline constexpr char32_t kKeyEnter = 13;

KeyAction entryKeyAction(EntryKind kind, const EntryField& field, char32_t key);

// The clean text on leaving (or Enter): the parsed number in the station's
// form, or "0" when the text is no number of the kind; with emptyOnFailure
// an empty text instead of "0".
std::string entryLeaveText(EntryKind kind, std::string_view text, bool emptyOnFailure = false);

// A numeric entry field of the main screen: its control name, its number
// kind, whether leaving it rewrites it (false: Enter only) and its length
// limit (0: none).
struct EntryFieldRule {
    const char* name;
    EntryKind kind;
    bool leave;
    int maxLength;
};

const std::vector<EntryFieldRule>& entryFieldRules();

// Fields of the calibration formula's wavelengths and coefficients
// ("txtR1Wave3", "txtR1Coef6", ...): an empty one switches its term off, so
// they are emptied rather than set to "0" when their text is no number.
bool entryEmptiesOnFailure(std::string_view fieldName);

}  // namespace Lumedra
