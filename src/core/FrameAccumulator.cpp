/*
 * Carries one measurement from frame to frame in arrays and a counter that belong to the caller,
 * so a new object over the same state continues where the last one stopped. Each frame goes
 * through add() first and then, if wanted, setEstimate(); finish() follows the last frame and
 * reset() comes after it.
 */
#include "core/FrameAccumulator.h"

#include <algorithm>

namespace Lumedra {

FrameStep FrameAccumulator::add(std::span<const std::uint16_t> frame, int offset) {
    std::ranges::fill(arrays_.sample, 0);
    if (count_ == 0) {
        std::ranges::fill(arrays_.sum, 0);
        // A measurement left unfinished by a failed read must not pass its
        // per-frame estimates on to the next one.
        std::ranges::fill(arrays_.estimates, 0.0);
    }
    const int n = ++count_;
    // With sum 3 and remove 1, frame 1 ends here, and frame 3 completes the measurement.
    if (counts_.remove >= n) return {};

    for (std::size_t i = 0; i < arrays_.sample.size(); ++i) {
        const int raw = frame[i];
        const int d = arrays_.dark[i];
        arrays_.sum[i] = summing_ ? arrays_.sum[i] + (raw - d) : raw - d;
        arrays_.sample[i] = raw + offset;
    }
    return {true, n <= static_cast<int>(arrays_.estimates.size()), counts_.sum <= n};
}

void FrameAccumulator::setEstimate(double estimate) {
    arrays_.estimates[static_cast<std::size_t>(count_ - 1)] = estimate;
}

void FrameAccumulator::finish(std::span<int> display, int offset) const {
    for (std::size_t i = 0; i < arrays_.sum.size(); ++i)
        display[i] = arrays_.dark[i] + arrays_.sum[i] + offset;
}

void FrameAccumulator::reset() {
    count_ = 0;
    std::ranges::fill(arrays_.estimates, 0.0);
}

}  // namespace Lumedra
