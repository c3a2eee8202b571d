/*
 * Checks framePause, which derives the wait before the next frame from the start and end ticks of
 * the previous one: 350 ms less that frame's duration, kept within 0 to 350.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "core/FramePacing.h"

using namespace Lumedra;

struct PacingCase {
    const char* what;
    std::uint32_t start, end, pause;
};
void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.what; }

class FramePacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(FramePacing, SpacingMinusThePreviousFrame) {
    const auto& c = GetParam();
    EXPECT_EQ(framePause(c.start, c.end), c.pause) << c.what;
}

// The difference is taken modulo 2^32: 0x24 - 0xFFFFFFC0 is 0x64, so 100 ms have passed and 250
// remain. An end of 900 after a start of 1000 must count as no time passed, not as a huge
// duration.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacing,
    ::testing::Values(PacingCase{"first frame: full spacing", 0, 0, 350},
                      PacingCase{"500 ms frame: next one at once", 1000, 1500, 0},
                      PacingCase{"100 ms frame: 250 ms pause", 1000, 1100, 250},
                      PacingCase{"frame exactly as long as the spacing", 1000, 1350, 0},
                      PacingCase{"frame of 349 ms", 1000, 1349, 1},
                      PacingCase{"ticks wrap during a 100 ms frame", 0xFFFFFFC0u, 0x24u, 250},
                      PacingCase{"ticks wrap during a 500 ms frame", 0xFFFFFFFFu, 499, 0},
                      PacingCase{"end before start (clock set back): never above the spacing", 1000, 900,
                                 350},
                      PacingCase{"a frame of almost half the tick range", 0, 0x7FFFFFFFu, 0}));
