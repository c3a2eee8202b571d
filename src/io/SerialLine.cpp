/*
 * Maps port names to device paths for the platform and reduces outgoing text to 7-bit ASCII,
 * working on the given text alone with no shared state.
 */
#include "io/SerialLine.h"

#include "base/Utf8.h"

namespace Lumedra {

#ifndef _WIN32
namespace {
// Accepts one or two digits without a leading zero: COM7 and COM42 pass, while COM0, COM07 and
// COM100 do not and are used as given.
bool isComName(std::string_view name) {
    if (name.size() < 4 || name.size() > 5 || name.substr(0, 3) != "COM") return false;
    for (char c : name.substr(3))
        if (c < '0' || c > '9') return false;
    return name[3] != '0';
}
}  // namespace
#endif

std::string serialDevicePath(std::string_view portName) {
#ifdef _WIN32
    return std::string(portName);
#else
    if (isComName(portName)) return "/dev/" + std::string(portName);
    return std::string(portName);
#endif
}

std::string toSerialAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = nextUtf8Char(utf8, i);
        // A malformed continuation byte right after another byte outside
        // ASCII belongs to the character already marked.
        const bool marked = c.malformed && isUtf8Continuation(utf8[i]) && i > 0 &&
                            static_cast<unsigned char>(utf8[i - 1]) >= 0x80;
        // A two-byte character gives a single question mark; a stray continuation byte after plain
        // ASCII still gets its own.
        if (c.codePoint < 0x80 && !c.malformed)
            out += static_cast<char>(c.codePoint);
        else if (!marked)
            out += '?';
        i += c.length;
    }
    return out;
}

}  // namespace Lumedra
