/*
 * Converts log text between the box's LF form and the CR LF form, and limits how many lines are
 * kept.
 */
#include "screens/LogText.h"

#include "base/LineSplitting.h"

namespace Lumedra {

std::vector<std::string> splitNonEmptyLines(const std::string& text) {
    const auto views = splitNonEmptyLineViews(text);
    return {views.begin(), views.end()};
}

std::string appendTrimmed(const std::string& current, const std::string& entry, std::size_t maxLines) {
    std::string text = current + entry + "\r\n";
    auto lines = splitNonEmptyLines(text);
    // Blank lines do not count towards the limit and survive here, but the rebuild below drops
    // them.
    if (lines.size() <= maxLines) return text;
    std::string out;
    // With 52 lines and a limit of 50, copying starts at index 2, so the two oldest go.
    for (std::size_t i = lines.size() - maxLines; i < lines.size(); ++i) out += lines[i] + "\r\n";
    return out;
}

std::string ruleText(std::string_view boxText) {
    std::string text;
    text.reserve(boxText.size() + 64);
    for (char c : boxText) {
        if (c == '\n')
            text += "\r\n";
        else
            text += c;
    }
    // Empty text stays empty instead of turning into one blank line.
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    return text;
}

std::string boxText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // Skips the LF of a pair, so CR LF yields one line end, not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += '\n';
        } else {
            out += text[i];
        }
    }
    // Only one line end goes: "a\r\n\r\n" becomes "a\n".
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace Lumedra
