#pragma once
// The one reading of UTF-8 text, character by character. Every walk over
// UTF-8 in the station goes through it, so all agree on what a character is
// and on what a byte that starts none is.

#include <cstddef>
#include <string_view>

namespace Lumedra {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Char {
    char32_t codePoint = kReplacementCharacter;  // U+FFFD when malformed
    std::size_t length = 1;                      // bytes taken; 1 when malformed
    bool malformed = true;
};

inline bool isUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The character starting at `pos` (< text.size()). A byte that starts no
// well-formed sequence (a stray continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF, a sequence cut off) is malformed and
// taken alone, so the walk goes on at the next byte. Inline: whole files are
// walked through it.
inline Utf8Char nextUtf8Char(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) return {lead, 1, false};
    std::size_t length;
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return {};
    }
    if (pos + length > text.size()) return {};
    if (byte(pos + 1) < lo || byte(pos + 1) > hi) return {};
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i > 1 && !isUtf8Continuation(text[pos + i])) return {};
        codePoint = (codePoint << 6) | (byte(pos + i) & 0x3F);
    }
    return {codePoint, length, false};
}

}  // namespace Lumedra
