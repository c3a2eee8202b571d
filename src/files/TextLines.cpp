#include "files/TextLines.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "base/TextEncoding.h"
#include "files/FileAccess.h"

namespace Lumedra {

void TextLines::assign(std::string filePath, std::string utf8) {
    path = std::move(filePath);
    text = std::move(utf8);
    lines = splitNonEmptyLineViews(text);
}

int TextLines::fileLineNumber(std::size_t i) const {
    if (i >= lines.size()) return 0;
    const std::string_view before(text.data(), static_cast<std::size_t>(lines[i].data() - text.data()));
    int number = 1;
    for (std::size_t k = 0; k < before.size(); ++k) {
        if (before[k] == '\n') {
            ++number;
        } else if (before[k] == '\r') {
            ++number;
            if (k + 1 < before.size() && before[k + 1] == '\n') ++k;
        }
    }
    return number;
}

std::vector<std::string_view> splitNonEmptyLineViews(std::string_view text) {
    // The next LF, then a CR before it: two fast searches rather than a
    // test of both at every byte of lines of thousands of cells.
    const auto find = [](const char* from, const char* to, char c) {
        const void* at = std::memchr(from, c, static_cast<std::size_t>(to - from));
        return at ? static_cast<const char*>(at) : to;
    };
    std::vector<std::string_view> lines;
    const char* const end = text.data() + text.size();
    for (const char* start = text.data(); start < end;) {
        const char* const stop = find(start, find(start, end, '\n'), '\r');
        if (stop > start) lines.emplace_back(start, static_cast<std::size_t>(stop - start));
        start = stop + 1;
    }
    return lines;
}

std::optional<std::string> loadTextLines(const std::string& path, TextLines& out) {
    try {
        std::string bytes;
        auto error = readWholeFile(path, bytes);
        out.assign(path, error ? std::string() : decodeFileText(std::move(bytes)));
        return error;
    } catch (const std::bad_alloc&) {
        out.assign(path, std::string());
        return "'" + path + "' は大きすぎて読めません。";
    } catch (const std::length_error&) {
        out.assign(path, std::string());
        return "'" + path + "' は大きすぎて読めません。";
    }
}

std::string quoteForMessage(std::string_view text) {
    constexpr std::size_t kMax = 32;
    std::string out;
    std::size_t chars = 0;
    std::size_t i = 0;
    for (; i < text.size() && chars < kMax; ++chars) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        len = std::min(len, text.size() - i);
        if (c < 0x20 || c == 0x7F)
            out += '?';
        else
            out.append(text.substr(i, len));
        i += len;
    }
    if (i < text.size()) out += "…";
    return "'" + out + "'";
}

}  // namespace Lumedra
