#pragma once
#include <cstdint>

namespace Lumedra {

// Frame starts of one measurement stay at least this far apart, which bounds
// the read rate of the spectrometer.
inline constexpr std::uint32_t kFrameSpacingMs = 350;

// Pause before the next frame, from the start and end ticks of the previous
// one (both 0 before the first frame): the spacing minus the previous frame's
// duration, within 0 ... spacing. A frame longer than the spacing is followed
// at once. Ticks wrap at 32 bits, so the duration is taken modulo 2^32.
std::uint32_t framePause(std::uint32_t previousStart, std::uint32_t previousEnd);

}  // namespace Lumedra
