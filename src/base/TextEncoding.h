#pragma once
// Text encodings of the station's files. Data files are always CP932
// ("shift-jis"); settings and language files use the system's code page
// (UTF-8 off Windows, the ANSI code page on Windows).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Lumedra {

// Whether text can be put into CP932 on this system. Off Windows iconv needs
// its CP932 table, which a trimmed system can lack; without it no data file
// is written (never one in another encoding).
bool cp932Available();
// For tests: what cp932Available() answers from now on; nothing gives the
// system's own answer again.
void overrideCp932AvailableForTesting(std::optional<bool> available);
// Why data files cannot be written without it.
inline constexpr std::string_view kCp932Missing = "このシステムには Shift-JIS (CP932) の変換表がありません";

// UTF-8 to CP932; characters without a CP932 form become "?" (all but ASCII
// when the system has no CP932 table).
std::string utf8ToCp932(const std::string& utf8);
// CP932 to UTF-8; invalid bytes become U+FFFD (all but ASCII when the system
// has no CP932 table).
std::string cp932ToUtf8(const std::string& cp932);
// Between UTF-8 and the system's 8-bit code page (identity off Windows).
std::string utf8ToSystem(const std::string& utf8);
std::string systemToUtf8(const std::string& system);
// A file's whole text as UTF-8: honours a byte-order mark, else takes the
// bytes as UTF-8, falling back to CP932 when they are not valid UTF-8.
std::string decodeFileText(const std::string& bytes);
// The same, taking over the bytes when they already are the text (large files).
std::string decodeFileText(std::string&& bytes);

// How a settings or language file holds its text. The Windows profile
// functions take UTF-16 files by their byte-order mark and everything else in
// the system's code page; a UTF-8 mark is taken as well.
enum class TextForm { System, Utf8Marked, Utf16LE, Utf16BE };

struct ProfileText {
    std::string utf8;
    TextForm form = TextForm::System;
    // 0 when the whole file is text; else the line (from 1) holding the
    // first bytes that are no text in the file's form (or a NUL), and utf8
    // is then empty.
    std::size_t badLine = 0;
};
ProfileText decodeProfileText(std::string_view bytes);
// Text back into the file's form, byte-order mark included.
std::string encodeProfileText(const std::string& utf8, TextForm form);
// The form in messages: "UTF-8", "UTF-16", or "ANSI (code page N)" on Windows.
std::string textFormName(TextForm form);

}  // namespace Lumedra
