#pragma once
// The shape of a spectrum as the station holds it and writes it, and the
// bounds of the channel count (the settings' CH_MAX) that follow from it.

#include <algorithm>
#include <cstddef>

namespace Lumedra {

// Slots of every spectrum array; the channel count in use is at most this.
inline constexpr int kSpectrumSlots = 2048;
// The fewest channels a measurement is evaluated with (a difference needs two).
inline constexpr int kMinMeasuredChannels = 2;

// A channel count the arrays can hold: 0 ... kSpectrumSlots.
constexpr bool fitsSpectrumSlots(int channels) { return channels >= 0 && channels <= kSpectrumSlots; }
// A channel count a measurement can be made with.
constexpr bool measurableChannels(int channels) {
    return channels >= kMinMeasuredChannels && channels <= kSpectrumSlots;
}
// The slots a channel count reaches, kept within the arrays whatever it says.
constexpr std::size_t slotsInUse(int channels) {
    return static_cast<std::size_t>(std::clamp(channels, 0, kSpectrumSlots));
}

// Cells before channel 0 in a measurement row; the wavelength line leaves as
// many empty before its first wavelength.
inline constexpr int kLeadingCells = 14;

}  // namespace Lumedra
