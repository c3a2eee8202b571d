/*
 * Stores each distinct context and lot once and hands out its position, so that a measurement
 * carries two small numbers instead of texts. Map and vector must grow together: a new index is
 * the vector's size just before the push_back.
 */
#include "tools/ReportData.h"

#include "base/NumberFormat.h"

namespace Lumedra {

std::string ReportContext::key() const {
    const auto num = [](const std::optional<double>& v) { return v ? formatGeneral(*v) : std::string("-"); };
    std::string k = station;
    for (const std::string* part : {&formulaHash, &formula, &smoothing, &segment, &whiteHash, &darkHash}) {
        // The control character between the parts keeps "ab", "c" from giving the same key as "a",
        // "bc".
        k += '\x1f';
        k += *part;
    }
    return k + '\x1f' + num(low) + '\x1f' + num(high) + '\x1f' + (largerIsBetter ? "L" : "S") +
           (limitsKnown ? "K" : "U") + std::to_string(derivative) + '\x1f' + formulaFile;
}

std::uint32_t ReportData::contextOf(const ReportContext& context) {
    const auto [it, added] =
        contextIndex.try_emplace(context.key(), static_cast<std::uint32_t>(contexts.size()));
    if (added) contexts.push_back(context);
    return it->second;
}

std::uint32_t ReportData::lotOf(const std::string& lot) {
    const auto [it, added] = lotIndex.try_emplace(lot, static_cast<std::uint32_t>(lots.size()));
    if (added) lots.push_back(lot);
    return it->second;
}

void ReportData::addException(ReportException e) {
    ++exceptionCount;
    if (exceptions.size() < kListedExceptions) exceptions.push_back(std::move(e));
}

}  // namespace Lumedra
