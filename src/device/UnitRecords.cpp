/*
 * Converts between fixed-width record text or typed milliseconds and the program's own values,
 * bounding each copy and checking ranges before narrowing.
 */
#include "device/UnitRecords.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/NumberFormat.h"

namespace Lumedra {

std::string recordText(const char* field, std::size_t width) {
    const char* end = std::find(field, field + width, '\0');
    return {field, end};
}

void putSerialNumber(_tag_UnitInfo& info, std::string_view systemText) {
    constexpr std::size_t width = sizeof info.SerialNumber;
    std::memset(info.SerialNumber, 0, width);
    std::memcpy(info.SerialNumber, systemText.data(), std::min(width, systemText.size()));
}

std::optional<std::uint32_t> integrationTimeUs(std::string_view msText) {
    const auto ms = parseInt32(msText);
    if (!ms || *ms < 0) return std::nullopt;
    // Multiplied in 64 bits: 4294967 ms gives 4294967000 us, which fits the unsigned 32-bit record
    // but not a signed 32-bit product.
    const std::int64_t us = std::int64_t{*ms} * 1000;
    if (us > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(us);
}

}  // namespace Lumedra
