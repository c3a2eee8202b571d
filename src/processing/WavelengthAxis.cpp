/*
 * Derives a step per channel from a wavelength range, then uses it in both directions, channel to
 * wavelength and wavelength to channel.
 */
#include "processing/WavelengthAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lumedra {

WavelengthRange makeWavelengthRange(double lower, double upper, int channels) {
    WavelengthRange r{lower, upper, 0.0};
    if (channels >= 1) r.unit = (upper - lower) / channels;
    return r;
}

void fillUniformAxis(const WavelengthRange& range, int channels, std::span<double> axis) {
    int n = std::min<long long>(channels, static_cast<long long>(axis.size()));
    for (int i = 0; i < n; ++i) axis[i] = range.unit * i + range.lower;
}

int wavelengthToChannel(const WavelengthRange& range, double wl) {
    double channel = std::trunc((wl - range.lower) / range.unit);
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    // With a step of 0 and wl equal to lower, 0 / 0 gives NaN, which fails both comparisons below
    // and would reach the cast.
    if (std::isnan(channel)) return lowest;
    if (channel <= lowest) return lowest;
    if (channel >= highest) return highest;
    return static_cast<int>(channel);
}

}  // namespace Lumedra
