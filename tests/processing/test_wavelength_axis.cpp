/*
 * Fixes the arithmetic between wavelengths and channels: the step is the range divided by the
 * channel count, so channel i lies at lower + i * step. The way back truncates and is not limited
 * to existing channels, so a result can be negative or beyond the last channel.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "processing/WavelengthAxis.h"

using namespace Lumedra;

TEST(WavelengthAxis, DefaultRangeDividesByTheChannelCount) {
    WavelengthRange r = makeWavelengthRange(600, 840, 512);
    EXPECT_EQ(r.unit, 0.46875);
    std::array<double, 2048> axis{};
    axis[512] = -1.0;
    fillUniformAxis(r, 512, axis);
    EXPECT_EQ(axis[0], 600.0);
    EXPECT_EQ(axis[1], 600.46875);
    EXPECT_EQ(axis[511], 839.53125);  // one step below the upper end
    EXPECT_EQ(axis[512], -1.0);       // slots beyond the channels are left alone
}

TEST(WavelengthAxis, RangeOfAnAxisFileUsesFirstAndLastValue) {
    // The upper end is the last value itself here, so 511 intervals are divided by 512 and the
    // step is about 0.7984, not 0.8.
    WavelengthRange r = makeWavelengthRange(900, 900 + 0.8 * 511, 512);
    EXPECT_EQ(r.lower, 900);
    EXPECT_EQ(r.upper, 900 + 0.8 * 511);
    EXPECT_DOUBLE_EQ(r.unit, 0.8 * 511 / 512);
}

TEST(WavelengthAxis, WavelengthToChannelTruncatesTowardsZero) {
    WavelengthRange r = makeWavelengthRange(600, 840, 512);
    struct Case {
        double wl;
        int channel;
    } cases[] = {{600, 0},   {700, 213}, {839.9, 511}, {840, 512},
                 {599.8, 0}, {599, -2},  {1560, 2048}, {1559.9, 2047}};
    // 599.8 gives -0.43 and truncates to 0, so a wavelength less than one step below the range
    // lands on the first channel.
    for (const auto& c : cases) EXPECT_EQ(wavelengthToChannel(r, c.wl), c.channel) << c.wl;
}

TEST(WavelengthAxis, NoChannelsGiveNoStepAndConversionsFallOutsideEveryArray) {
    WavelengthRange r = makeWavelengthRange(600, 840, 0);
    EXPECT_EQ(r.unit, 0.0);
    // Dividing by a step of 0 gives an infinity or NaN, which an int cannot hold; the int limits
    // stand in for them.
    EXPECT_EQ(wavelengthToChannel(r, 700), std::numeric_limits<int>::max());
    EXPECT_EQ(wavelengthToChannel(r, 500), std::numeric_limits<int>::min());
    EXPECT_EQ(wavelengthToChannel(r, 600), std::numeric_limits<int>::min());  // 0 / 0
}
