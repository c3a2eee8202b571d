#pragma once
// Text encodings of the station's files. Data files are always CP932
// ("shift-jis"); settings and language files use the system's code page
// (UTF-8 off Windows, the ANSI code page on Windows).

#include <string>

namespace Lumedra {

// UTF-8 to CP932; characters without a CP932 form become "?".
std::string utf8ToCp932(const std::string& utf8);
// CP932 to UTF-8; invalid bytes become U+FFFD.
std::string cp932ToUtf8(const std::string& cp932);
// Between UTF-8 and the system's 8-bit code page (identity off Windows).
std::string utf8ToSystem(const std::string& utf8);
std::string systemToUtf8(const std::string& system);
// A file's whole text as UTF-8: honours a byte-order mark, else takes the
// bytes as UTF-8, falling back to CP932 when they are not valid UTF-8.
std::string decodeFileText(const std::string& bytes);
// The same, taking over the bytes when they already are the text (large files).
std::string decodeFileText(std::string&& bytes);

}  // namespace Lumedra
