// Prints how this build converts between UTF-8 and CP932, for every single
// byte, every byte pair, every character of the basic plane and a few
// malformed inputs, into the file given. The Linux (iconv) and Windows
// (WideCharToMultiByte) builds must print the same file:
//   tavrilo-encoding-table OUT.txt
#include <cstdio>
#include <fstream>
#include <string>

#include "base/TextEncoding.h"

namespace {

std::string hex(const std::string& bytes) {
    std::string out;
    char cell[4];
    for (unsigned char c : bytes) {
        std::snprintf(cell, sizeof cell, " %02X", c);
        out += cell;
    }
    return out;
}

std::string utf8Of(char32_t cp) {
    std::string u;
    if (cp < 0x80) {
        u += static_cast<char>(cp);
    } else if (cp < 0x800) {
        u += static_cast<char>(0xC0 | (cp >> 6));
        u += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        u += static_cast<char>(0xE0 | (cp >> 12));
        u += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        u += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        u += static_cast<char>(0xF0 | (cp >> 18));
        u += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        u += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        u += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return u;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrilo-encoding-table OUT.txt\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    const auto decode = [&](const std::string& cp932) {
        out << "932" << hex(cp932) << " ->" << hex(Lumedra::cp932ToUtf8(cp932)) << '\n';
    };
    const auto encode = [&](const std::string& utf8) {
        out << "UTF8" << hex(utf8) << " ->" << hex(Lumedra::utf8ToCp932(utf8)) << '\n';
    };
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        decode(std::string(1, static_cast<char>(lead)));
        for (int trail = 0x30; trail <= 0xFF; ++trail)
            decode(std::string{static_cast<char>(lead), static_cast<char>(trail), 'A'});
    }
    for (char32_t cp = 0x20; cp < 0x10000; ++cp)
        if (cp < 0xD800 || cp > 0xDFFF) encode("<" + utf8Of(cp) + ">");
    for (const char* malformed : {"\xFF", "\xC0\xAF", "\xE3\x81",
                                  "\xE3\x81"
                                  "A",
                                  "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x9F\x98\x80", "\x80\x80"})
        encode(std::string("<") + malformed + ">");
    return out.good() ? 0 : 1;
}
