#include "base/LineSplitting.h"

namespace Lumedra {

std::vector<std::string_view> splitNonEmptyLineViews(std::string_view text) {
    // The next LF, then a CR before it: two fast searches rather than a test
    // of both at every byte of lines thousands of cells long. The LF found is
    // kept while lone CRs end lines before it, so CR-only text stays linear.
    std::vector<std::string_view> lines;
    std::size_t lf = 0;
    bool lfAhead = false;
    for (std::size_t start = 0; start < text.size();) {
        if (!lfAhead || lf < start) {
            lf = text.find('\n', start);
            if (lf == std::string_view::npos) lf = text.size();
            lfAhead = true;
        }
        const std::size_t cr = text.substr(start, lf - start).find('\r');
        const std::size_t stop = cr == std::string_view::npos ? lf : start + cr;
        if (stop > start) lines.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return lines;
}

}  // namespace Lumedra
