/*
 * Reads a file of "key,value" lines into entries kept in file order. Each line is split at its
 * first comma, both parts are trimmed, and the first line that breaks a rule ends the read with a
 * message. The entries before that line then stay in the output, so a caller has to look at the
 * message before using them.
 */
#include "tools/ReferenceValues.h"

#include <map>

#include "base/NumberFormat.h"
#include "files/TextLines.h"

namespace Lumedra {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

PropertyName propertyName(std::string_view header) {
    PropertyName p;
    // Either kind of bracket starts the unit. In "moisture [%]" the opening one is at 9 and the
    // closing one at 11, so the unit is the 11 - 9 - 1 = 1 character from 10. Without a closing
    // bracket the rest of the text is the unit.
    const auto open = header.find_first_of("[(");
    p.name = std::string(trimmed(header.substr(0, open)));
    if (open != std::string_view::npos) {
        const auto close = header.find_first_of("])", open + 1);
        p.unit = std::string(
            trimmed(header.substr(open + 1, close == std::string_view::npos ? close : close - open - 1)));
    }
    return p;
}

}  // namespace

std::optional<std::string> readReferenceValues(const std::string& path, std::vector<ReferenceValue>& out,
                                               PropertyName* property) {
    TextLines file;
    // The reader's own message is the station's log box text.
    if (loadTextLines(path, file)) return "the reference values '" + path + "' cannot be read";
    out.clear();
    std::map<std::string, int, std::less<>> lineOfKey;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const std::string_view line = file.lines[i];
        const auto comma = line.find(',');
        const std::string_view key = trimmed(line.substr(0, comma));
        const std::string_view valueText =
            comma == std::string_view::npos ? "" : trimmed(line.substr(comma + 1));
        const int number = file.fileLineNumber(i);
        if (key.empty() && valueText.empty()) continue;  // a line of blanks
        ReferenceValue entry{std::string(key), std::nullopt, number};
        // Only the first line can be a header; further down, text that is not a number is an
        // error.
        if (i == 0 && !parseDouble(valueText)) {  // the header
            if (property) *property = propertyName(valueText);
            continue;
        }
        if (!valueText.empty()) {
            entry.value = parseDouble(valueText);
            if (!entry.value) {
                return path + ":" + std::to_string(number) + ": the value " + quoteForMessage(valueText) +
                       " is not a number";
            }
        }
        if (key.empty()) return path + ":" + std::to_string(number) + ": a value without a key";
        // emplace leaves an existing entry as it is, so at->second is the line of the key's first
        // use.
        const auto [at, fresh] = lineOfKey.emplace(entry.key, number);
        if (!fresh)
            return path + ":" + std::to_string(number) + ": the key " + quoteForMessage(key) +
                   " was already given on line " + std::to_string(at->second);
        out.push_back(std::move(entry));
    }
    return std::nullopt;
}

}  // namespace Lumedra
