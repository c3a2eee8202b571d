/*
 * Loads a file, decodes it and keeps its non-empty lines as views into the decoded text. assign
 * replaces the text and its lines together, and loadTextLines goes through it on success and on
 * failure alike. fileLineNumber and quoteForMessage serve the messages that point at a spot in the
 * file.
 */
#include "files/TextLines.h"

#include <new>
#include <stdexcept>

#include "base/TextEncoding.h"
#include "base/Utf8.h"
#include "base/Wording.h"
#include "files/FileAccess.h"

namespace Lumedra {

void TextLines::assign(std::string filePath, std::string utf8) {
    path = std::move(filePath);
    text = std::move(utf8);
    // Cut from the member, not the parameter, so that the views point into storage this object
    // owns.
    lines = splitNonEmptyLineViews(text);
}

// Counts the line breaks ahead of the line, CR LF as one: in "a\r\n\r\nb" index 1 is b and gives
// 3. An index past the end gives 0.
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

std::optional<std::string> loadTextLines(const std::string& path, TextLines& out) {
    try {
        std::string bytes;
        auto error = readWholeFile(path, bytes);
        // A failed read empties the lines, so those of an earlier load are not taken for this
        // file's.
        out.assign(path, error ? std::string() : decodeFileText(std::move(bytes)));
        return error;
    } catch (const std::bad_alloc&) {
        out.assign(path, std::string());
        return say(Say::TooLarge, {path});
    } catch (const std::length_error&) {
        out.assign(path, std::string());
        return say(Say::TooLarge, {path});
    }
}

std::string quoteForMessage(std::string_view text) {
    constexpr std::size_t kMax = 32;
    std::string out;
    std::size_t chars = 0;
    std::size_t i = 0;
    // The limit counts characters, not bytes: 40 digits come out as the first 32 and an ellipsis.
    for (; i < text.size() && chars < kMax; ++chars) {
        const Utf8Char c = nextUtf8Char(text, i);
        if (c.malformed || c.codePoint < 0x20 || c.codePoint == 0x7F)
            out += '?';
        else
            out.append(text.substr(i, c.length));
        i += c.length;
    }
    if (i < text.size()) out += "…";
    return "'" + out + "'";
}

}  // namespace Lumedra
