/*
 * Pins down the arithmetic of evaluateSpectrum: absorbance from sample, white and dark, then a
 * moving mean, then two rounds of differences, each stage reading the one before. Widths in
 * nanometres become h and s, the window and segment lengths in channels, and these decide which
 * channels of a stage are written; the others are 0, except that channel n - 1 repeats channel n -
 * 2. The tests adjust the fixture and then call run(), which overwrites the channels in use unless
 * the input is refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "processing/SpectrumEvaluation.h"

using namespace Lumedra;

namespace {

constexpr double kDefaultUnit = 0.46875;  // 240 nm over 512 channels

struct Evaluation {
    std::array<int, kSpectrumSlots> sample{}, white{}, dark{};
    std::array<double, kSpectrumSlots> abs{}, sm{}, d1{}, d2{};

    Evaluation() {
        white.fill(10000);
        dark.fill(100);
        // Absorbance rising and curving over the whole range, so every
        // written smoothed value and difference is non-zero.
        for (int i = 0; i < kSpectrumSlots; ++i) sample[i] = 9000 - 4 * i;
    }
    // The defaults give h = s = 4, since 4 / (2 * 0.46875) is about 4.27.
    EvaluationStatus run(int n = 512, double smoothing = 4, double segment = 4, double unit = kDefaultUnit) {
        return evaluateSpectrum(sample, white, dark, n, unit, smoothing, segment, {abs, sm, d1, d2});
    }
};

// First and last channel of the non-zero values among channels 0 to n - 2.
std::pair<int, int> writtenRange(const std::array<double, kSpectrumSlots>& a, int n) {
    int first = -1, last = -1;
    // Channel n - 1 is left out because it is a copy. A written value that happens to be 0 is not
    // seen, so the input has to avoid that; an array of zeros gives {-1, -1}.
    for (int i = 0; i < n - 1; ++i) {
        if (a[i] != 0.0) {
            if (first < 0) first = i;
            last = i;
        }
    }
    return {first, last};
}

}  // namespace

TEST(Absorbance, EdgeCasesOfTransmittance) {
    struct Case {
        int sample, white, dark;
        double absorbance;
    } cases[] = {
        {500, 300, 300, 0.0},    // white equals dark: no division
        {100, 1000, 100, 0.0},   // sample at dark: T = 0
        {50, 1000, 100, 0.0},    // sample below dark: T < 0
        {1000, 1000, 100, 0.0},  // sample at white: -log10(1)
        {550, 1000, 100, std::log10(2.0)},
        {190, 1000, 100, 1.0},                           // T = 0.1
        {2000, 1000, 100, -std::log10(1900.0 / 900.0)},  // brighter than white: negative absorbance
    };
    for (const auto& c : cases) {
        Evaluation e;
        // Transmittance is (sample - dark) / (white - dark): 190 over a dark of 100 and a white of
        // 1000 gives 90 / 900 = 0.1 and the absorbance 1.
        e.sample[7] = c.sample;
        e.white[7] = c.white;
        e.dark[7] = c.dark;
        ASSERT_TRUE(e.run().ok);
        EXPECT_DOUBLE_EQ(e.abs[7], c.absorbance) << c.sample << "/" << c.white << "/" << c.dark;
    }
    Evaluation e;
    e.run();
    EXPECT_NEAR(e.abs[0], -std::log10(8900.0 / 9900.0), 1e-15);
}

TEST(Smoothing, LengthsRoundHalvesToEven) {
    struct Case {
        double width;
        int channels;
    } cases[] = {{0.46875, 0}, {0.5, 1},     {10, 11}, {4, 4},        {1.40625, 2},
                 {2.34375, 2}, {3.28125, 4}, {0, 0},   {-0.46875, 0}, {-1.40625, -2}};
    // A length is width / (2 * step): 0.46875 gives 0.5 and rounds to 0, 1.40625 gives 1.5 and
    // rounds to 2, 2.34375 gives 2.5 and rounds to 2 as well. Negative widths convert too;
    // evaluateSpectrum is what refuses them.
    for (const auto& c : cases) {
        int n = -99;
        ASSERT_TRUE(widthToChannels(c.width, kDefaultUnit, n));
        EXPECT_EQ(n, c.channels) << c.width;
    }
    int n = 0;
    // There is no length for a step of 0, nor for a quotient too large for an int.
    EXPECT_FALSE(widthToChannels(4, 0.0, n));
    EXPECT_FALSE(widthToChannels(1e300, kDefaultUnit, n));
}

TEST(Smoothing, DefaultWidthsWriteTheDocumentedChannelRanges) {
    Evaluation e;
    EvaluationStatus st = e.run();
    ASSERT_TRUE(st.ok);
    EXPECT_EQ(st.smoothingLength, 4);
    EXPECT_EQ(st.segmentLength, 4);
    EXPECT_EQ(writtenRange(e.abs, 512), std::make_pair(0, 510));
    // The means stop h channels short of the end, at 507. The first difference looks s channels
    // ahead and ends at 503; the second starts s channels later, at 8.
    EXPECT_EQ(writtenRange(e.sm, 512), std::make_pair(4, 507));
    EXPECT_EQ(writtenRange(e.d1, 512), std::make_pair(4, 503));
    EXPECT_EQ(writtenRange(e.d2, 512), std::make_pair(8, 503));
    // Here d1[j + 4] falls on channels 504 to 507, which hold 0, so 0 - d1[j] remains.
    for (int j = 500; j <= 503; ++j) EXPECT_EQ(e.d2[j], -e.d1[j]) << j;
    EXPECT_EQ(e.abs[511], e.abs[510]);
    for (const auto* a : {&e.sm, &e.d1, &e.d2}) {
        EXPECT_EQ((*a)[510], 0.0);
        EXPECT_EQ((*a)[511], 0.0);
        EXPECT_EQ((*a)[512], 0.0);  // beyond the channels nothing is written
    }
}

TEST(Smoothing, WindowHoldsTheChannelsBelowSummedInAscendingOrder) {
    Evaluation e;
    // Values of very different size make the order of additions visible in the last digit.
    for (int i = 0; i < 512; ++i) e.sample[i] = (i % 3 == 0) ? 150 : 9000 - 7 * i;
    ASSERT_TRUE(e.run(512, 10, 4).ok);  // h = 11
    for (int j = 11; j <= 512 - 11 - 1; ++j) {
        double sum = 0.0;
        for (int k = j - 11; k < j; ++k) sum += e.abs[k];
        // Equality is exact on purpose: a running sum that adds one channel and drops another
        // could round differently.
        ASSERT_EQ(e.sm[j], sum / 11) << j;
    }
    EXPECT_EQ(e.d1[100], e.sm[104] - e.sm[100]);  // not divided by segment or step
    EXPECT_EQ(e.d2[100], e.d1[104] - e.d1[100]);
}

TEST(Smoothing, ZeroSegmentGivesZeroDifferences) {
    Evaluation e;
    ASSERT_TRUE(e.run(512, 4, 0).ok);
    EXPECT_EQ(writtenRange(e.sm, 512), std::make_pair(4, 507));
    // With s = 0 each difference subtracts a value from itself.
    EXPECT_EQ(writtenRange(e.d1, 512), std::make_pair(-1, -1));
    EXPECT_EQ(writtenRange(e.d2, 512), std::make_pair(-1, -1));
}

TEST(Smoothing, WindowOfHalfTheChannelsOrMoreLeavesOnlyZeros) {
    Evaluation e;
    e.d1.fill(7.0);                                     // values of an earlier evaluation are cleared
    // Means are written only while h < n - h, and 4 < 4 fails. The zeros checked below therefore
    // come from clearing, not from a calculation.
    ASSERT_TRUE(e.run(8, 4 * 2 * kDefaultUnit, 0).ok);  // h = 4, N = 8
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(e.sm[i], 0.0);
        EXPECT_EQ(e.d1[i], 0.0);
        EXPECT_EQ(e.d2[i], 0.0);
    }
    EXPECT_NE(e.abs[3], 0.0);
}

TEST(Smoothing, SmallestUsableSpectrumAndWindow) {
    Evaluation e;
    ASSERT_TRUE(e.run(2, 0.5, 0).ok);  // h = 1
    EXPECT_EQ(e.abs[1], e.abs[0]);
    ASSERT_TRUE(e.run(3, 0.5, 0.5).ok);  // h = 1, s = 1
    // The one window position, j = 1, holds just channel 0. With h = 1 channel n - 2 has a mean,
    // so the copy in the last channel is not simply 0.
    EXPECT_EQ(e.sm[1], e.abs[0]);
    EXPECT_EQ(e.sm[2], e.sm[1]);
}

// A smoothing length of 0 is refused while a segment length of 0 is accepted, because only the
// former is divided by. Refusal has to come before the first write, or the caller would be left
// with half-changed arrays.
TEST(Smoothing, UnusableLengthsAndChannelCountsAreRefusedLeavingTheArrays) {
    struct Case {
        int n;
        double smoothing, segment, unit;
        const char* mentions;
    } cases[] = {
        {512, 0.46875, 4, kDefaultUnit, "スムージング幅 0.46875 nm"},  // h = 0: would divide 0 by 0
        {512, -4, 4, kDefaultUnit, "スムージング幅 -4 nm"},
        {512, 4, -1, kDefaultUnit, "セグメント幅 -1 nm"},
        {512, 4, 4, 0.0, "スムージング幅 4 nm"},  // no wavelength step
        {1, 4, 4, kDefaultUnit, "チャンネル数 1"},
        {0, 4, 4, kDefaultUnit, "チャンネル数 0"},
        {2049, 4, 4, kDefaultUnit, "チャンネル数 2049"},
    };
    for (const auto& c : cases) {
        Evaluation e;
        // Each array gets its own value, so a mix-up between them would show as well as a cleared
        // one.
        e.abs.fill(1.0);
        e.sm.fill(2.0);
        e.d1.fill(3.0);
        e.d2.fill(4.0);
        EvaluationStatus st = e.run(c.n, c.smoothing, c.segment, c.unit);
        EXPECT_FALSE(st.ok) << c.mentions;
        EXPECT_NE(st.error.find(c.mentions), std::string::npos) << st.error;
        EXPECT_EQ(st.error.find('\n'), std::string::npos) << st.error;
        EXPECT_EQ(e.abs[0], 1.0);
        EXPECT_EQ(e.sm[100], 2.0);
        EXPECT_EQ(e.d1[100], 3.0);
        EXPECT_EQ(e.d2[100], 4.0);
    }
}

TEST(Smoothing, FullSensorHasNoNotANumber) {
    Evaluation e;
    for (int i = 0; i < kSpectrumSlots; ++i)
        e.sample[i] = (i * 7919) % 12000;  // some below dark, some above white
    // Channels at or below dark have no logarithm to take; they must come out as 0 and not spread
    // NaN or infinity into the means and differences.
    ASSERT_TRUE(e.run(kSpectrumSlots, 4, 4).ok);
    for (int i = 0; i < kSpectrumSlots; ++i) {
        ASSERT_TRUE(std::isfinite(e.abs[i]) && std::isfinite(e.sm[i]) && std::isfinite(e.d1[i]) &&
                    std::isfinite(e.d2[i]))
            << i;
    }
}
