#include "io/SerialLine.h"

namespace Lumedra {

namespace {
bool isComName(std::string_view name) {
    if (name.size() < 4 || name.size() > 5 || name.substr(0, 3) != "COM") return false;
    for (char c : name.substr(3))
        if (c < '0' || c > '9') return false;
    return name[3] != '0';
}
}  // namespace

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
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else if (byte >= 0xC0 || i == 0 || static_cast<unsigned char>(utf8[i - 1]) < 0x80) {
            // A lead byte (or a stray continuation byte) starts one character.
            out += '?';
        }
    }
    return out;
}

}  // namespace Lumedra
