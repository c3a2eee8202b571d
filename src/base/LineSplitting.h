#pragma once
// How the station cuts text into lines, wherever it reads lines back (data
// and reference files, the log box): at CR LF, CR or LF, empty lines dropped.

#include <string_view>
#include <vector>

namespace Lumedra {

// The lines are views into `text`.
std::vector<std::string_view> splitNonEmptyLineViews(std::string_view text);

}  // namespace Lumedra
