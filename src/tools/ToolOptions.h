#pragma once
// The command line of the headless tools, split one way for both: "-h" or
// "--help", flags (options without a value), options with a value, and the
// files.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Lumedra {

struct ToolCommandLine {
    bool help = false;
    std::string error;                                         // an option without its value
    std::vector<std::pair<std::string, std::string>> options;  // in order; a flag's value is empty
    std::vector<std::string> files;
};

// Any argument of more than two characters starting "--" is an option; it
// takes the next argument as its value unless it is one of `flags`.
ToolCommandLine splitToolCommandLine(const std::vector<std::string>& args,
                                     std::initializer_list<std::string_view> flags);

}  // namespace Lumedra
