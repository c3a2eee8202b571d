#pragma once
#include <string>
#include <vector>

namespace Lumedra {

// The log box's lines, as the station cuts every text (splitNonEmptyLineViews).
std::vector<std::string> splitNonEmptyLines(const std::string& text);

// The log box rule: current text plus one appended entry; when more than
// maxLines non-empty lines result, only the last maxLines remain, each ended
// by CR LF. Otherwise the concatenation stands unchanged.
std::string appendTrimmed(const std::string& current, const std::string& entry, std::size_t maxLines = 50);

}  // namespace Lumedra
