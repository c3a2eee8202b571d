/*
 * Converts text between UTF-8, CP932, the system code page and the Unicode forms that a byte-order
 * mark announces. decodeFileText is the entry for whole files: it picks a decoder by the mark, or
 * without one by whether the bytes are well-formed UTF-8. utf8SequenceLength is the shared judge
 * of UTF-8, used for validation, for repair and for skipping characters in the iconv loop, while
 * appendUtf8 writes the code points found by the UTF-16 and UTF-32 decoders. The code page
 * conversions go through the Windows API or iconv, chosen at build time.
 */
#include "files/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace Lumedra {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// Surrogates and values past U+10FFFF are replaced here, so the decoders can pass on units as they
// find them. U+3042 takes the three-byte branch and becomes E3 81 82.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out += kReplacementUtf8;
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at `pos`, or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF are refused).
std::size_t utf8SequenceLength(std::string_view s, std::size_t pos) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(pos);
    if (lead < 0x80) return 1;
    std::size_t len;
    // lo and hi bound the second byte alone. E0 and F0 raise lo to refuse overlong forms, ED
    // lowers hi to refuse surrogates, and F4 lowers it to refuse values past U+10FFFF. ED A0 80,
    // which would be U+D800, fails because A0 is above 9F.
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (pos + len > s.size()) return 0;
    if (b(pos + 1) < lo || b(pos + 1) > hi) return 0;
    for (std::size_t i = 2; i < len; ++i)
        if (b(pos + i) < 0x80 || b(pos + i) > 0xBF) return 0;
    return len;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t len = utf8SequenceLength(s, pos);
        if (len == 0) return false;
        pos += len;
    }
    return true;
}

// UTF-8 text after its byte-order mark: a byte that starts no well-formed
// sequence becomes U+FFFD, so the readers always get UTF-8.
std::string utf8WithReplacements(std::string_view s) {
    if (isValidUtf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 16);
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t len = utf8SequenceLength(s, pos);
        // One byte is given up at a time, so decoding resumes at the next possible lead: E3 81 41
        // gives two U+FFFD and then "A".
        if (len == 0) {
            out += kReplacementUtf8;
            ++pos;
        } else {
            out.append(s.substr(pos, len));
            pos += len;
        }
    }
    return out;
}

// UTF-16 / UTF-32 text after its byte-order mark; a cut-off last unit and
// unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto c = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | c) : (c << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        // The i + 3 test makes sure that the second unit is whole. D83D DE00 combines to U+1F600,
        // and the extra step skips its low half. A high half without a partner falls through to
        // appendUtf8, and the unit after it is decoded on its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, u);
    }
    if (i < bytes.size()) out += kReplacementUtf8;
    return out;
}

std::string utf32ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        char32_t u = 0;
        for (int k = 0; k < 4; ++k) {
            // k runs from the most significant byte, which lies at i in big-endian text and at i +
            // 3 in little-endian.
            const auto byte = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
            u = (u << 8) | byte;
        }
        appendUtf8(out, u);
    }
    if (i < bytes.size()) out += kReplacementUtf8;
    return out;
}

#ifdef _WIN32

// The first call has no buffer and returns the length needed; the second fills it. Empty text is
// handled beforehand because the API treats a zero length as an error. A failed first call also
// returns 0, which ends as an empty string.
std::wstring toWide(const std::string& text, UINT codePage, DWORD flags) {
    if (text.empty()) return {};
    const int n =
        MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string fromWide(const std::wstring& wide, UINT codePage, const char* defaultChar) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      defaultChar, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, defaultChar,
                        nullptr);
    return out;
}

// UTF-16 is the bridge between the two code pages. WideCharToMultiByte rejects a default character
// for CP_UTF8, hence the null there.
std::string convert(const std::string& text, UINT from, UINT to) {
    return fromWide(toWide(text, from, 0), to, to == CP_UTF8 ? nullptr : "?");
}

#else

// One conversion through iconv. A byte sequence the source encoding does not
// accept, or a character the target has no form for, is skipped and
// `replacement` written in its place, so the result is always complete.
std::string convert(const std::string& text, const char* from, const char* to, std::string_view replacement,
                    bool sourceIsUtf8) {
    iconv_t cd = iconv_open(to, from);
    // Without a converter the text goes back unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out;
    out.reserve(text.size() * 2 + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc != static_cast<std::size_t>(-1)) continue;
        // A full buffer is no error: its contents are already in out and the input has advanced,
        // so the next round goes on with an empty buffer.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip the offending character (a whole UTF-8
        // sequence when it is one, else a single byte).
        std::size_t skip = 1;
        if (sourceIsUtf8) {
            const std::string_view rest(in, inLeft);
            // Skipping the whole sequence gives one replacement for a three-byte character;
            // skipping one byte would leave two continuation bytes to be replaced as well.
            skip = std::max<std::size_t>(1, utf8SequenceLength(rest, 0));
        }
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
        out += replacement;
        // Puts the converter back in its initial state after the jump in the input.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    // A null input makes iconv write the closing shift sequence, if the target encoding needs one.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    iconv_close(cd);
    return out;
}

#endif

// Plain ASCII reads the same in UTF-8 and CP932: most cells of a row are.
bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string utf8ToCp932(const std::string& utf8) {
    if (isAscii(utf8)) return utf8;
#ifdef _WIN32
    return convert(utf8, CP_UTF8, 932);
#else
    return convert(utf8, "UTF-8", "CP932", "?", true);
#endif
}

std::string cp932ToUtf8(const std::string& cp932) {
    if (isAscii(cp932)) return cp932;
#ifdef _WIN32
    return convert(cp932, 932, CP_UTF8);
#else
    return convert(cp932, "CP932", "UTF-8", kReplacementUtf8, false);
#endif
}

std::string utf8ToSystem(const std::string& utf8) {
#ifdef _WIN32
    return convert(utf8, CP_UTF8, CP_ACP);
#else
    return utf8;
#endif
}

std::string systemToUtf8(const std::string& system) {
#ifdef _WIN32
    return convert(system, CP_ACP, CP_UTF8);
#else
    return system;
#endif
}

std::string decodeFileText(const std::string& bytes) {
    const std::string_view s(bytes);
    if (s.starts_with("\xEF\xBB\xBF")) return utf8WithReplacements(s.substr(3));
    // Must precede the UTF-16 test, as this mark also starts with FF FE. The explicit length keeps
    // the zero bytes, at which a plain literal would end.
    if (s.starts_with(std::string_view("\xFF\xFE\x00\x00", 4))) return utf32ToUtf8(s.substr(4), false);
    if (s.starts_with(std::string_view("\x00\x00\xFE\xFF", 4))) return utf32ToUtf8(s.substr(4), true);
    if (s.starts_with("\xFF\xFE")) return utf16ToUtf8(s.substr(2), false);
    if (s.starts_with("\xFE\xFF")) return utf16ToUtf8(s.substr(2), true);
    if (isValidUtf8(s)) return bytes;
    return cp932ToUtf8(bytes);
}

std::string decodeFileText(std::string&& bytes) {
    const std::string_view s(bytes);
    // The little-endian UTF-32 mark needs no test of its own because it begins with FF FE. Marked
    // text cannot be handed on as it is, since the mark has to come off.
    const bool hasMark = s.starts_with("\xEF\xBB\xBF") || s.starts_with("\xFF\xFE") ||
                         s.starts_with("\xFE\xFF") || s.starts_with(std::string_view("\x00\x00\xFE\xFF", 4));
    if (!hasMark && isValidUtf8(s)) return std::move(bytes);
    return decodeFileText(static_cast<const std::string&>(bytes));
}

}  // namespace Lumedra
