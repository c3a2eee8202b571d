#pragma once
// The station's wavelength range and the conversion between wavelengths and
// sensor channels.

#include <span>

namespace Lumedra {

struct WavelengthRange {
    double lower = 0.0;  // wavelength of channel 0, nm
    double upper = 0.0;  // upper end of the range, nm
    double unit = 0.0;   // step per channel: the range divided by the channel count
};

// The range divides by the channel count, not by the gaps, so on a uniform
// axis the last channel lies one step below the upper end. A channel count
// below 1 gives a step of 0 (nothing can be converted then).
WavelengthRange makeWavelengthRange(double lower, double upper, int channels);

// Slot i = unit x i + lower for i below channels (and below the span's size);
// later slots are left alone.
void fillUniformAxis(const WavelengthRange& range, int channels, std::span<double> axis);

// (wl - lower) / unit truncated towards zero: the channel at or below wl.
// Not clamped to the sensor; a result beyond the integer range (a step of 0)
// saturates to the nearest integer limit, and an undefined one gives the
// lowest integer, so it is always a channel that no array holds.
int wavelengthToChannel(const WavelengthRange& range, double wl);

}  // namespace Lumedra
