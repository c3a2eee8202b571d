/*
 * Sorts a tool's arguments in one pass into options and files, keeping the order of each. Unknown
 * option names are not detected here.
 */
#include "tools/ToolOptions.h"

#include <algorithm>

namespace Lumedra {

ToolCommandLine splitToolCommandLine(const std::vector<std::string>& args,
                                     std::initializer_list<std::string_view> flags) {
    ToolCommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            line.help = true;
            return line;
        }
        // "-x", a lone "--" and an empty argument all count as files.
        if (arg.size() <= 2 || !arg.starts_with("--")) {
            line.files.push_back(arg);
            continue;
        }
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            line.options.emplace_back(arg, std::string());
            continue;
        }
        if (i + 1 >= args.size()) {
            line.error = "option " + arg + " needs a value";
            return line;
        }
        // The next argument is taken whatever it looks like: in "--out --help" the help request
        // becomes the value.
        line.options.emplace_back(arg, args[++i]);
    }
    return line;
}

}  // namespace Lumedra
