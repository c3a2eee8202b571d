#pragma once
// The frames of one measurement, read one by one: the first frames of a
// measurement are discarded, every other frame has the dark spectrum taken
// off and is summed (or replaces the frame before), each frame gets an
// estimate of its own, and the last one gives the spectrum shown and saved.
// Works on the station's own arrays, the first CH_MAX channels of each.

#include <array>
#include <cstdint>
#include <span>

#include "core/MeasurementStart.h"

namespace Lumedra {

// What a measurement keeps between its frames.
struct FrameArrays {
    std::span<int> sample;        // PintGetVal: the frame just read, offset added
    std::span<int> sum;           // PintSUMVal: the dark-subtracted sum of the kept frames
    std::span<double> estimates;  // PdblSUMCalc: one per frame, discarded frames included
    std::span<const int> dark;    // PintDark
};

// What the station does next with a frame.
struct FrameStep {
    bool kept = false;           // false: discarded, nothing more to do
    bool wantsEstimate = false;  // the frame has a slot among the per-frame estimates
    bool complete = false;       // the last frame: the measurement is finished
};

class FrameAccumulator {
public:
    // count: frames read so far (PintSUMCount), 0 before the first.
    FrameAccumulator(FrameCounts counts, bool summing, int& count, FrameArrays arrays)
        : counts_(counts), summing_(summing), count_(count), arrays_(arrays) {}

    FrameStep add(std::span<const std::uint16_t> frame, int offset);
    // The estimate of the frame just added (its sample).
    void setEstimate(double estimate);
    // The measurement's spectrum: dark, sum and offset, into display.
    void finish(std::span<int> display, int offset) const;
    // Ready for the next measurement.
    void reset();

private:
    FrameCounts counts_;
    bool summing_;
    int& count_;
    FrameArrays arrays_;
};

}  // namespace Lumedra
