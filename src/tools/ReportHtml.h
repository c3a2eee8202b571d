#pragma once
// report.html: the shift report a quality engineer reads, with its pictures
// beside it. Standard C++ only.

#include <string>
#include <vector>

#include "tools/ReportAnalysis.h"
#include "tools/ReportData.h"

namespace Lumedra {

struct ReportHeader {
    std::vector<std::string> sources;
    std::string range, station, lotRule, generated;
    std::vector<std::string> problems;
    // Per station: the two picture file names, empty when not drawn.
    std::vector<std::pair<std::string, std::string>> pictures;
};

std::string reportHtml(const ReportData& data, const ReportAnalysis& analysis, const ReportHeader& header);

}  // namespace Lumedra
