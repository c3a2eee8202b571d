#include "core/LogText.h"

namespace Lumedra {

std::vector<std::string> splitNonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (!piece.empty()) lines.push_back(std::move(piece));
            piece.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty()) lines.push_back(std::move(piece));
    return lines;
}

std::string appendTrimmed(const std::string& current, const std::string& entry, std::size_t maxLines) {
    std::string text = current + entry + "\r\n";
    auto lines = splitNonEmptyLines(text);
    if (lines.size() <= maxLines) return text;
    std::string out;
    for (std::size_t i = lines.size() - maxLines; i < lines.size(); ++i) out += lines[i] + "\r\n";
    return out;
}

}  // namespace Lumedra
