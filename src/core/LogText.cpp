/*
 * Cuts log text into lines and keeps the newest ones within a limit.
 */
#include "core/LogText.h"

#include "base/LineSplitting.h"

namespace Lumedra {

std::vector<std::string> splitNonEmptyLines(const std::string& text) {
    const auto views = splitNonEmptyLineViews(text);
    return {views.begin(), views.end()};
}

std::string appendTrimmed(const std::string& current, const std::string& entry, std::size_t maxLines) {
    std::string text = current + entry + "\r\n";
    auto lines = splitNonEmptyLines(text);
    if (lines.size() <= maxLines) return text;
    std::string out;
    // Rebuilding also drops empty lines; with 52 lines and a limit of 50 it starts at index 2.
    for (std::size_t i = lines.size() - maxLines; i < lines.size(); ++i) out += lines[i] + "\r\n";
    return out;
}

}  // namespace Lumedra
