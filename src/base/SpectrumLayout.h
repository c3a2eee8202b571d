#pragma once
// The shape of a spectrum as the station holds it and writes it.

namespace Lumedra {

// Slots of every spectrum array; the channel count in use is at most this.
inline constexpr int kSpectrumSlots = 2048;

// Cells before channel 0 in a measurement row; the wavelength line leaves as
// many empty before its first wavelength.
inline constexpr int kLeadingCells = 14;

}  // namespace Lumedra
