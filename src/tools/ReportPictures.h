#pragma once
// The report's pictures, drawn offscreen with QtGui into PNG files on a light
// background so that they read in print: per station the estimates over time
// (individuals chart) and their histogram.

#include <string>

#include "tools/ReportAnalysis.h"
#include "tools/ReportData.h"

namespace Lumedra {

// Both return false when the file could not be written.
bool drawEstimatesOverTime(const ReportData& data, const ReportAnalysis& analysis, std::size_t station,
                           const std::string& path);
bool drawHistogram(const ReportData& data, const ReportAnalysis& analysis, std::size_t station,
                   const std::string& path);

}  // namespace Lumedra
