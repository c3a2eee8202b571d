#pragma once
// The numbers a measurement start takes from its input fields, checked before
// anything changes, so that every measurement that starts can also finish and
// the station is never left waiting in the single state. A refused start names
// its reason in the log box and leaves the station as it was.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/SpectrumLayout.h"

namespace Lumedra {

// PdblSUMCalc holds one estimate per frame, discarded frames included.
inline constexpr int kMaxFramesPerMeasurement = 10;

template <typename T>
struct StartValue {
    T value{};
    std::string refusal;  // the log line of a refused start; empty when usable
    bool ok() const { return refusal.empty(); }
};

struct FrameCounts {
    int sum = 0;     // frames read per measurement, discarded ones included
    int remove = 0;  // leading frames discarded
};

// Frames summed (txtSUM) 1 ... 10 and frames excluded (txtRemove) 0 ... sum - 1.
StartValue<FrameCounts> readFrameCounts(std::string_view sumText, std::string_view removeText);
// The channel count in use: the evaluation needs two channels at least.
std::string channelCountRefusal(int channels);
// Measurement interval of the continuous cycle (txtTimer), in ms: 1 or more.
StartValue<int> readMeasureInterval(std::string_view text);
// Number of measurements of the continuous cycle (txtMeasureMaxNum); 0 or
// less ends the cycle at its first tick without measuring.
StartValue<std::int32_t> readMeasureCount(std::string_view text);

// Delay fields (txtRSWait, txtAutoMeasureWait), in ms: empty or unreadable
// text waits 0, a negative value too.
std::uint32_t delayMs(std::string_view text);
// Sample offset (txtSampleOffset): empty or unreadable text counts as 0.
std::int32_t sampleOffset(std::string_view text);

}  // namespace Lumedra
