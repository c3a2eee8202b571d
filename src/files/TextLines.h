#pragma once
// A text file read once and cut into its non-empty lines
// (splitNonEmptyLineViews), counted from 0.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/LineSplitting.h"

namespace Lumedra {

// The lines are views into the text, so a TextLines stays where it was made.
struct TextLines {
    TextLines() = default;
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // Takes a text already decoded (UTF-8) and cuts it into lines.
    void assign(std::string path, std::string utf8);

    std::string path;
    std::string text;                     // the whole file as UTF-8
    std::vector<std::string_view> lines;  // views into text

    // 1-based line number in the file (empty lines counted) of line i,
    // for messages that the operator checks in an editor.
    int fileLineNumber(std::size_t i) const;
};

// Reads and decodes (byte-order mark, else UTF-8, else CP932) the file.
// Returns a one-line reason when it cannot be read.
std::optional<std::string> loadTextLines(const std::string& path, TextLines& out);

// A piece of a file quoted in a message: at most 32 characters, control
// characters and bytes of no UTF-8 character shown as '?', so that a line of megabytes or binary garbage
// still gives a one-line message.
std::string quoteForMessage(std::string_view text);

}  // namespace Lumedra
