#include "base/TextEncoding.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/Utf8.h"
#include "base/WindowsApi.h"
#include "base/Wording.h"

#ifndef _WIN32
#include <iconv.h>

#include <cerrno>
#endif

namespace Lumedra {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool isSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || isSurrogate(cp)) {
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

// One code point as UTF-16 units: a pair of surrogates above the basic plane.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
        return;
    }
    const char32_t above = cp - 0x10000;
    out += static_cast<char16_t>(0xD800 + (above >> 10));
    out += static_cast<char16_t>(0xDC00 + (above & 0x3FF));
}

struct Utf16Char {
    char32_t codePoint;
    std::size_t length;  // units taken: 2 for a surrogate pair, else 1
};

// The code point starting at unit `i` of `count` units, `unitAt(k)` giving
// unit k: a high surrogate followed by a low one makes one code point; any
// other unit, an unpaired surrogate too, stands for itself.
template <typename UnitAt>
Utf16Char nextUtf16Char(const UnitAt& unitAt, std::size_t i, std::size_t count) {
    const char32_t u = unitAt(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
        const char32_t low = unitAt(i + 1);
        if (low >= 0xDC00 && low <= 0xDFFF) return {0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), 2};
    }
    return {u, 1};
}

// Unit k of UTF-16 bytes in the given byte order.
auto utf16Units(std::string_view bytes, bool bigEndian) {
    return [bytes, bigEndian](std::size_t k) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[2 * k]);
        const auto b = static_cast<unsigned char>(bytes[2 * k + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
}

// Past the plain ASCII bytes from `pos` on, eight at a time (data files are
// mostly ASCII); stops at most seven bytes short of the end or of a byte
// that is not ASCII.
std::size_t pastAsciiBlocks(std::string_view s, std::size_t pos) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    for (std::uint64_t block; pos + 8 <= s.size(); pos += 8) {
        std::memcpy(&block, s.data() + pos, 8);
        if (block & kHighBits) break;
    }
    return pos;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t pos = pastAsciiBlocks(s, 0); pos < s.size(); pos = pastAsciiBlocks(s, pos)) {
        const Utf8Char c = nextUtf8Char(s, pos);
        if (c.malformed) return false;
        pos += c.length;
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
        const Utf8Char c = nextUtf8Char(s, pos);
        if (c.malformed)
            out += kReplacementUtf8;
        else
            out.append(s.substr(pos, c.length));
        pos += c.length;
    }
    return out;
}

// UTF-16 / UTF-32 text after its byte-order mark; a cut-off last unit and
// unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto units = utf16Units(bytes, bigEndian);
    const std::size_t count = bytes.size() / 2;
    for (std::size_t k = 0; k < count;) {
        const Utf16Char c = nextUtf16Char(units, k, count);
        appendUtf8(out, c.codePoint);
        k += c.length;
    }
    if (bytes.size() % 2 != 0) out += kReplacementUtf8;
    return out;
}

std::string utf32ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        char32_t u = 0;
        for (int k = 0; k < 4; ++k) {
            const auto byte = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
            u = (u << 8) | byte;
        }
        appendUtf8(out, u);
    }
    if (i < bytes.size()) out += kReplacementUtf8;
    return out;
}

// The line (from 1) holding the first bytes that are no UTF-8 text, or a
// NUL (no text file holds one: a UTF-16 file without its mark does); 0 when
// there are none.
std::size_t firstNonUtf8Line(std::string_view s) {
    std::size_t line = 1;
    for (std::size_t pos = 0; pos < s.size();) {
        const Utf8Char c = nextUtf8Char(s, pos);
        if (c.malformed || c.codePoint == U'\0') return line;
        if (c.codePoint == U'\n') ++line;
        pos += c.length;
    }
    return 0;
}

// UTF-16 after its mark, refusing what is no text: a NUL, an unpaired
// surrogate, a last byte without its partner.
ProfileText strictUtf16(std::string_view bytes, bool bigEndian, TextForm form) {
    ProfileText out{{}, form, 0};
    out.utf8.reserve(bytes.size());
    std::size_t line = 1;
    const auto refuse = [&] {
        out.utf8.clear();
        out.badLine = line;
        return out;
    };
    const auto units = utf16Units(bytes, bigEndian);
    const std::size_t count = bytes.size() / 2;
    for (std::size_t k = 0; k < count;) {
        const Utf16Char c = nextUtf16Char(units, k, count);
        if (c.codePoint == 0 || isSurrogate(c.codePoint)) return refuse();
        if (c.codePoint == '\n') ++line;
        appendUtf8(out.utf8, c.codePoint);
        k += c.length;
    }
    if (bytes.size() % 2 != 0) return refuse();
    return out;
}

// UTF-8 to UTF-16 code units; a byte that starts no well-formed sequence
// becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        const Utf8Char c = nextUtf8Char(s, pos);
        appendUtf16(out, c.codePoint);
        pos += c.length;
    }
    return out;
}

bool isCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Without a CP932 table only ASCII is certain: every other character becomes
// the replacement (a whole UTF-8 sequence, or a CP932 lead byte with the byte
// after it, counts as one).
std::string asciiOnly(std::string_view text, std::string_view replacement, bool sourceIsUtf8) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            out += text[pos++];
            continue;
        }
        out += replacement;
        if (sourceIsUtf8)
            pos += nextUtf8Char(text, pos).length;
        else
            pos += isCp932Lead(c) && pos + 1 < text.size() ? 2 : 1;
    }
    return out;
}

#ifdef _WIN32

// Windows's own 932 tables, held to the same answers as iconv gives
// elsewhere, so a file written by one build reads the same on the other:
// no "best fit" guesses (an accented e stays "?"), and a byte sequence 932
// leaves undefined reads as one U+FFFD per byte instead of the katakana
// middle dot.
constexpr UINT kCp932 = 932;

// UTF-8 to UTF-16 (wchar_t is 16 bits here).
std::wstring utf8ToWide(std::string_view s) {
    const std::u16string units = utf8ToUtf16(s);
    return std::wstring(units.begin(), units.end());
}

// Unit k of a wide string (UTF-16 here).
auto wideUnits(const std::wstring& wide) {
    return [&wide](std::size_t k) -> char32_t { return static_cast<char16_t>(wide[k]); };
}

std::string wideToUtf8(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size() * 3);
    const auto units = wideUnits(wide);
    for (std::size_t i = 0; i < wide.size();) {
        const Utf16Char c = nextUtf16Char(units, i, wide.size());
        appendUtf8(out, c.codePoint);
        i += c.length;
    }
    return out;
}

// The JIS forms of a few characters that iconv also writes as their 932
// code (yen sign and overline as the JIS-Roman 0x5C and 0x7E; cent, pound,
// not, em dash, double bar, minus, wave dash as their full-width forms); and
// the private single bytes of Windows, which no reader here takes.
wchar_t cp932Form(wchar_t c) {
    static constexpr std::pair<wchar_t, wchar_t> kForms[] = {
        {0x00A5, 0x005C}, {0x203E, 0x007E}, {0x00A2, 0xFFE0}, {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2},
        {0x2014, 0x2015}, {0x2016, 0x2225}, {0x2212, 0xFF0D}, {0x301C, 0xFF5E}, {0x0080, 0xFFFD},
        {0xF8F0, 0xFFFD}, {0xF8F1, 0xFFFD}, {0xF8F2, 0xFFFD}, {0xF8F3, 0xFFFD}};
    for (const auto& [from, to] : kForms)
        if (c == from) return to;
    return c;
}

std::string fromWide(std::wstring wide, UINT codePage) {
    if (wide.empty()) return {};
    if (codePage == kCp932) {
        for (auto& c : wide) c = cp932Form(c);
    }
    // Outside the basic plane nothing has an 8-bit form: one "?" per character.
    std::wstring plane;
    plane.reserve(wide.size());
    const auto units = wideUnits(wide);
    for (std::size_t i = 0; i < wide.size();) {
        const Utf16Char c = nextUtf16Char(units, i, wide.size());
        plane +=
            c.codePoint > 0xFFFF || isSurrogate(c.codePoint) ? L'\xFFFD' : static_cast<wchar_t>(c.codePoint);
        i += c.length;
    }
    const int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, plane.data(),
                                      static_cast<int>(plane.size()), nullptr, 0, "?", nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, plane.data(), static_cast<int>(plane.size()),
                            out.data(), n, "?", nullptr);
    return out;
}

// 932 to UTF-16 one character at a time, so an undefined byte is seen as such.
std::wstring cp932ToWide(std::string_view s) {
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<wchar_t>(c);
            ++i;
            continue;
        }
        if (c >= 0xA1 && c <= 0xDF) {  // half-width katakana
            out += static_cast<wchar_t>(0xFF61 + (c - 0xA1));
            ++i;
            continue;
        }
        wchar_t wide[2];
        if (isCp932Lead(c) && i + 1 < s.size() &&
            MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, s.data() + i, 2, wide, 2) == 1) {
            out += wide[0];
            i += 2;
            continue;
        }
        out += L'\xFFFD';
        ++i;
    }
    return out;
}

std::wstring toWide(const std::string& text, UINT codePage) {
    if (codePage == CP_UTF8) return utf8ToWide(text);
    if (codePage == kCp932) return cp932ToWide(text);
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// A Japanese system's code page is 932 itself: the same rules apply to it.
UINT effective(UINT codePage) { return codePage == CP_ACP && GetACP() == kCp932 ? kCp932 : codePage; }

std::string convert(const std::string& text, UINT from, UINT to) {
    const std::wstring wide = toWide(text, effective(from));
    return to == CP_UTF8 ? wideToUtf8(wide) : fromWide(wide, effective(to));
}

bool isSystemText(std::string_view text, UINT codePage) {
    if (text.find('\0') != std::string_view::npos) return false;
    if (text.empty()) return true;
    if (codePage == kCp932) return cp932ToWide(text).find(L'\xFFFD') == std::wstring::npos;
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                               nullptr, 0) > 0;
}

// As firstNonUtf8Line, in the ANSI code page. A line break is never part of
// a character there, so each line is looked at alone.
std::size_t firstNonSystemLine(std::string_view s) {
    const UINT codePage = effective(CP_ACP);
    std::size_t line = 1;
    for (std::size_t start = 0;; ++line) {
        const std::size_t end = std::min(s.find('\n', start), s.size());
        if (!isSystemText(s.substr(start, end - start), codePage)) return line;
        if (end == s.size()) return 0;
        start = end + 1;
    }
}

bool systemHasCp932() { return IsValidCodePage(kCp932) != 0; }

#else

// One conversion through iconv. A byte sequence the source encoding does not
// accept, or a character the target has no form for, is skipped and
// `replacement` written in its place, so the result is always complete.
std::string convert(const std::string& text, const char* from, const char* to, std::string_view replacement,
                    bool sourceIsUtf8) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return asciiOnly(text, replacement, sourceIsUtf8);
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
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip the offending character (a whole UTF-8
        // sequence when it is one, else a single byte).
        const std::size_t skip = sourceIsUtf8 ? nextUtf8Char(std::string_view(in, inLeft), 0).length : 1;
        in += skip;
        inLeft -= skip;
        out += replacement;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    iconv_close(cd);
    return out;
}

std::size_t firstNonSystemLine(std::string_view s) { return firstNonUtf8Line(s); }

bool systemHasCp932() {
    static const bool available = [] {
        iconv_t cd = iconv_open("CP932", "UTF-8");
        if (cd == reinterpret_cast<iconv_t>(-1)) return false;
        iconv_close(cd);
        return true;
    }();
    return available;
}

#endif

// -1: the system's own answer; 0 or 1: what a test has set.
std::atomic<int> cp932Override{-1};

// Plain ASCII reads the same in UTF-8 and CP932: most cells of a row are.
bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

bool cp932Available() {
    const int set = cp932Override.load();
    return set < 0 ? systemHasCp932() : set == 1;
}

void overrideCp932AvailableForTesting(std::optional<bool> available) {
    cp932Override.store(available ? static_cast<int>(*available) : -1);
}

std::string utf8ToCp932(const std::string& utf8) {
    if (isAscii(utf8)) return utf8;
    if (!cp932Available()) return asciiOnly(utf8, "?", true);
#ifdef _WIN32
    return convert(utf8, CP_UTF8, 932);
#else
    return convert(utf8, "UTF-8", "CP932", "?", true);
#endif
}

std::string cp932ToUtf8(const std::string& cp932) {
    if (isAscii(cp932)) return cp932;
    if (!cp932Available()) return asciiOnly(cp932, kReplacementUtf8, false);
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
    if (s.starts_with(std::string_view("\xFF\xFE\x00\x00", 4))) return utf32ToUtf8(s.substr(4), false);
    if (s.starts_with(std::string_view("\x00\x00\xFE\xFF", 4))) return utf32ToUtf8(s.substr(4), true);
    if (s.starts_with("\xFF\xFE")) return utf16ToUtf8(s.substr(2), false);
    if (s.starts_with("\xFE\xFF")) return utf16ToUtf8(s.substr(2), true);
    if (isValidUtf8(s)) return bytes;
    return cp932ToUtf8(bytes);
}

std::string decodeFileText(std::string&& bytes) {
    const std::string_view s(bytes);
    const bool hasMark = s.starts_with("\xEF\xBB\xBF") || s.starts_with("\xFF\xFE") ||
                         s.starts_with("\xFE\xFF") || s.starts_with(std::string_view("\x00\x00\xFE\xFF", 4));
    if (!hasMark && isValidUtf8(s)) return std::move(bytes);
    return decodeFileText(static_cast<const std::string&>(bytes));
}

ProfileText decodeProfileText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return strictUtf16(bytes.substr(2), false, TextForm::Utf16LE);
    if (bytes.starts_with("\xFE\xFF")) return strictUtf16(bytes.substr(2), true, TextForm::Utf16BE);
    if (bytes.starts_with(kUtf8Mark)) {
        bytes.remove_prefix(kUtf8Mark.size());
        if (const std::size_t bad = firstNonUtf8Line(bytes)) return {{}, TextForm::Utf8Marked, bad};
        return {std::string(bytes), TextForm::Utf8Marked, 0};
    }
    if (const std::size_t bad = firstNonSystemLine(bytes)) return {{}, TextForm::System, bad};
    return {systemToUtf8(std::string(bytes)), TextForm::System, 0};
}

std::string encodeProfileText(const std::string& utf8, TextForm form) {
    if (form == TextForm::System) return utf8ToSystem(utf8);
    if (form == TextForm::Utf8Marked) return std::string(kUtf8Mark) + utf8;
    const bool bigEndian = form == TextForm::Utf16BE;
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : utf8ToUtf16(utf8)) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

std::string textFormName(TextForm form) {
    switch (form) {
        case TextForm::Utf16LE:
        case TextForm::Utf16BE:
            return "UTF-16";
        case TextForm::Utf8Marked:
            return "UTF-8";
        case TextForm::System:
            break;
    }
#ifdef _WIN32
    return say(Say::AnsiCodePage, {std::to_string(GetACP())});
#else
    return "UTF-8";
#endif
}

}  // namespace Lumedra
