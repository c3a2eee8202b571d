/*
 * Turns the text of input fields into numbers, pairing each start value with a refusal line that
 * stays empty when the value is usable. The start readers refuse what they cannot use, whereas
 * delayMs() and sampleOffset() fall back to 0.
 */
#include "core/MeasurementStart.h"

#include <limits>

#include "base/NumberFormat.h"

namespace Lumedra {

StartValue<FrameCounts> readFrameCounts(std::string_view sumText, std::string_view removeText) {
    const auto sum = parseInt32(sumText);
    if (!sum || *sum < 1 || *sum > kMaxFramesPerMeasurement)
        return {{}, "積算数が1～10の範囲にないため計測が開始できません。"};
    const auto remove = parseInt32(removeText);
    if (!remove || *remove < 0) return {{}, "除外数が正しくないため計測が開始できません。"};
    // One frame at least must be kept: with sum 3 and remove 3, all three frames would be
    // discarded and the measurement would never complete.
    if (*remove >= *sum) return {{}, "除外数が積算数以上のため計測が開始できません。"};
    return {{*sum, *remove}, {}};
}

std::string channelCountRefusal(int channels) {
    if (!measurableChannels(channels))
        return "チャンネル数が" + formatInt(kMinMeasuredChannels) + "～" + formatInt(kSpectrumSlots) +
               "の範囲にないため計測が開始できません。";
    return {};
}

StartValue<int> readMeasureInterval(std::string_view text) {
    const auto ms = parseUInt32(text);
    // Values above the int maximum are refused here, before the cast below could change them.
    if (!ms || *ms > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return {0, "計測間隔が正しくないため連続計測が開始できません。"};
    if (*ms < 1) return {0, "計測間隔が1ms未満のため連続計測が開始できません。"};
    return {static_cast<int>(*ms), {}};
}

StartValue<std::int32_t> readMeasureCount(std::string_view text) {
    const auto count = parseInt32(text);
    if (!count) return {0, "計測回数が正しくないため連続計測が開始できません。"};
    return {*count, {}};
}

std::uint32_t delayMs(std::string_view text) {
    const auto ms = parseInt32(text);
    return ms && *ms > 0 ? static_cast<std::uint32_t>(*ms) : 0;
}

std::int32_t sampleOffset(std::string_view text) { return parseInt32(text).value_or(0); }

}  // namespace Lumedra
