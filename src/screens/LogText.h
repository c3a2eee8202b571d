#pragma once
// The log and history boxes of the screens: what they keep and how their
// line ends look. The boxes hold LF between lines and no line end after the
// last; the keeping rule works on CR LF text whose every line is ended.

#include <string>
#include <string_view>
#include <vector>

namespace Lumedra {

// The log box's lines, as the station cuts every text (splitNonEmptyLineViews).
std::vector<std::string> splitNonEmptyLines(const std::string& text);

// The log box rule: current text plus one appended entry; when more than
// maxLines non-empty lines result, only the last maxLines remain, each ended
// by CR LF. Otherwise the concatenation stands unchanged.
std::string appendTrimmed(const std::string& current, const std::string& entry, std::size_t maxLines = 50);

// A box's text as the rule takes it: each LF becomes CR LF, and a last line
// without a line end gets one.
std::string ruleText(std::string_view boxText);
// Text to show in a box: CR LF and a lone CR become LF, and the one line end
// at the end is dropped (the box begins no empty line after it).
std::string boxText(std::string_view text);

}  // namespace Lumedra
