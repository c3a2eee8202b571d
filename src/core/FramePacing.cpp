/*
 * Turns the previous frame's duration into the wait before the next.
 */
#include "core/FramePacing.h"

#include <algorithm>

namespace Lumedra {

std::uint32_t framePause(std::uint32_t previousStart, std::uint32_t previousEnd) {
    const auto elapsed = static_cast<std::int32_t>(previousEnd - previousStart);
    // Signed: 100 ms leaves 250, while 400 ms gives -50, clamped to 0.
    const std::int64_t wait = std::int64_t{kFrameSpacingMs} - elapsed;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(wait, 0, kFrameSpacingMs));
}

}  // namespace Lumedra
