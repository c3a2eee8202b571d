#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/FrameAccumulator.h"

using namespace Lumedra;

namespace {

// Two channels; every frame reads `base` and `base + 1`, the dark is 10 and 20.
struct Measurement {
    int count = 0;
    std::array<int, 2> sample{}, sum{}, dark{10, 20}, display{};
    std::array<double, 10> estimates{};

    FrameAccumulator accumulator(FrameCounts counts, bool summing) {
        return FrameAccumulator(counts, summing, count, {sample, sum, estimates, dark});
    }
};

std::array<std::uint16_t, 2> frame(std::uint16_t base) {
    return {base, static_cast<std::uint16_t>(base + 1)};
}

struct FramesCase {
    FrameCounts counts;
    bool summing;
    std::vector<std::uint16_t> frames;  // the base of each frame read
    std::vector<bool> kept, complete;
    std::array<int, 2> display;  // dark + sum + offset 5
};

TEST(FrameAccumulator, DiscardsSubtractsTheDarkAndSumsOrReplaces) {
    const FramesCase cases[] = {
        {{1, 0}, false, {100}, {true}, {true}, {105, 106}},
        {{3, 0},
         true,
         {100, 200, 300},
         {true, true, true},
         {false, false, true},
         {10 + 570 + 5, 20 + 543 + 5}},
        {{3, 0}, false, {100, 200, 300}, {true, true, true}, {false, false, true}, {305, 306}},
        // Discarded frames count towards the frames read but add nothing.
        {{3, 2}, true, {100, 200, 300}, {false, false, true}, {false, false, true}, {305, 306}},
        {{4, 1},
         true,
         {1000, 100, 200, 300},
         {false, true, true, true},
         {false, false, false, true},
         {10 + 570 + 5, 20 + 543 + 5}},
    };
    for (const FramesCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counts.sum << " frames, " << c.counts.remove
                                        << " discarded, summing " << c.summing);
        Measurement m;
        FrameAccumulator acc = m.accumulator(c.counts, c.summing);
        for (std::size_t k = 0; k < c.frames.size(); ++k) {
            const FrameStep step = acc.add(frame(c.frames[k]), 5);
            EXPECT_EQ(step.kept, c.kept[k]) << k;
            EXPECT_EQ(step.complete, c.complete[k]) << k;
            EXPECT_EQ(m.count, static_cast<int>(k + 1));
            // The sample is the frame as read, offset added; zero while discarded.
            const std::array<int, 2> sample =
                c.kept[k] ? std::array<int, 2>{c.frames[k] + 5, c.frames[k] + 6} : std::array<int, 2>{0, 0};
            EXPECT_EQ(m.sample, sample) << k;
        }
        acc.finish(m.display, 5);
        EXPECT_EQ(m.display, c.display);
    }
}

TEST(FrameAccumulator, EachFrameHasTheEstimateSlotOfItsNumberUpToTen) {
    Measurement m;
    FrameAccumulator acc = m.accumulator({10, 2}, true);
    for (int k = 1; k <= 10; ++k) {
        const FrameStep step = acc.add(frame(100), 0);
        EXPECT_EQ(step.wantsEstimate, k > 2) << k;
        if (step.wantsEstimate) acc.setEstimate(k);
    }
    EXPECT_EQ(m.estimates, (std::array<double, 10>{0, 0, 3, 4, 5, 6, 7, 8, 9, 10}));

    // More frames than slots: the later ones have no estimate of their own.
    Measurement many;
    FrameAccumulator more = many.accumulator({12, 0}, true);
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(more.add(frame(1), 0).wantsEstimate, k <= 10) << k;
}

TEST(FrameAccumulator, ANewMeasurementStartsFromNothing) {
    Measurement m;
    FrameAccumulator acc = m.accumulator({2, 0}, true);
    acc.add(frame(100), 0);
    acc.setEstimate(7.5);
    // The read failed half-way: the next measurement starts at its first frame,
    // with the sum and the estimates of the unfinished one gone.
    m.count = 0;
    acc.add(frame(50), 0);
    EXPECT_EQ(m.sum, (std::array<int, 2>{40, 31}));
    EXPECT_EQ(m.estimates[0], 0.0);

    acc.setEstimate(1.0);
    acc.add(frame(50), 0);
    acc.reset();
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(m.estimates, (std::array<double, 10>{}));
}

}  // namespace
