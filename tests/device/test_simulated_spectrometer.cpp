/*
 * Checks that the simulated spectrometer behaves enough like a unit for the station to run against
 * it. The tests cover handle rules, stored records with their limits, and frames that depend on
 * the faced target, the integration time, the seed and the current sample. Frames are noisy, so
 * light levels are compared as means over several frames with the dark level subtracted where
 * ratios matter. Reading frames also advances the simulator: after enough of them a new sample
 * arrives, so the order of calls decides which sample is measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "device/SimulatedSpectrometer.h"

using namespace Lumedra;
using Target = SimulatedSpectrometer::Target;

namespace {

// The fixed seed makes a run repeatable, so the tolerances below meet the same noise each time.
struct OpenSimulator : ::testing::Test {
    void SetUp() override {
        device = sim.RC_OpenDevice();
        pipe = sim.RC_OpenPipe(device);
    }
    std::vector<double> frame() {
        std::vector<std::uint16_t> buffer(static_cast<std::size_t>(sim.channelCount()));
        std::uint16_t word = 0;
        std::uint8_t byte = 1;
        // EXPECT is used because ASSERT cannot appear in a function that returns a value.
        EXPECT_EQ(sim.RC_GetSensorData(device, pipe, buffer.data(), &word, &byte), 0);
        return {buffer.begin(), buffer.end()};
    }
    // Mean of several frames, as the station sums them.
    std::vector<double> meanFrame(Target target, int frames = 10) {
        // The target stays as set here after the return, which matters to tests that go on reading
        // frames or placing samples.
        sim.face(target);
        std::vector<double> sum(static_cast<std::size_t>(sim.channelCount()), 0.0);
        for (int f = 0; f < frames; ++f) {
            const auto one = frame();
            for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += one[i] / frames;
        }
        return sum;
    }
    void setTime(std::uint32_t us) {
        // The record is read first so that gain and trigger settings keep their values when the
        // time changes.
        _tag_UnitParam p{};
        ASSERT_EQ(sim.RC_GetParameter(device, &p), 0);
        p.IntegrationTime = us;
        ASSERT_EQ(sim.RC_SetParameter(device, &p), 0);
    }
    // Gives the channel whose wavelength interval holds nm. With 340 to 780 nm over 512 channels
    // one channel spans 0.859375 nm, so 720 nm gives 380 / 0.859375 = 442.2, channel 442. The
    // upper limit itself would give 512, one past the last channel, so nm has to stay below it.
    int channelAt(double nm) const {
        return static_cast<int>(
            (nm - SimulatedSpectrometer::kLowerNm) /
            ((SimulatedSpectrometer::kUpperNm - SimulatedSpectrometer::kLowerNm) / sim.channelCount()));
    }

    SimulatedSpectrometer sim{7};
    RcHandle device = 0, pipe = 0;
};

// The vector must not be empty, as the sum is divided by its size.
double mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); }

}  // namespace

TEST(SimulatedSpectrometerHandles, OpenCloseAndCallsWithoutAnOpenUnit) {
    SimulatedSpectrometer sim;
    _tag_UnitParam p{};
    std::uint16_t buffer[512];
    EXPECT_EQ(sim.RC_GetParameter(kRcNullHandle, &p), 1);
    sim.RC_ClosePipe(kRcNullHandle);
    sim.RC_CloseDevice(kRcNullHandle);

    const RcHandle device = sim.RC_OpenDevice();
    EXPECT_NE(device, kRcNullHandle);
    EXPECT_NE(device, kRcInvalidHandle);
    EXPECT_EQ(sim.RC_OpenDevice(), kRcInvalidHandle);  // already owned
    const RcHandle pipe = sim.RC_OpenPipe(device);
    EXPECT_NE(pipe, kRcNullHandle);
    EXPECT_NE(pipe, kRcInvalidHandle);
    // A valid device handle is not enough for a frame; the pipe handle is checked as well. The
    // next line shows that the last two pointers may be null.
    EXPECT_EQ(sim.RC_GetSensorData(device, kRcNullHandle, buffer, nullptr, nullptr), 1);
    EXPECT_EQ(sim.RC_GetSensorData(device, pipe, buffer, nullptr, nullptr), 0);

    sim.RC_ClosePipe(pipe);
    sim.RC_CloseDevice(device);
    EXPECT_FALSE(sim.isOpen());
    EXPECT_EQ(sim.RC_GetParameter(device, &p), 1);  // a stale handle reaches nothing
    const RcHandle again = sim.RC_OpenDevice();
    // A reopened unit gets a different handle, so one kept from before the close cannot reach it
    // by accident.
    EXPECT_NE(again, device);
    EXPECT_EQ(sim.RC_GetParameter(again, &p), 0);
}

TEST_F(OpenSimulator, HoldsABelievableVisibleUnit) {
    _tag_UnitInfo info{};
    ASSERT_EQ(sim.RC_ReadUnitInformation(device, &info), 0);
    EXPECT_EQ(info.UnitID[0], 'c');
    // strnlen stops at the field size because a text that fills its field has no terminator.
    EXPECT_GT(std::string(info.SensorName, strnlen(info.SensorName, 16)).size(), 0u);
    EXPECT_GT(std::string(info.SerialNumber, strnlen(info.SerialNumber, 8)).size(), 0u);
    EXPECT_EQ(info.WaveLower, 340);
    EXPECT_EQ(info.WaveUpper, 780);
    RcCalibration c{};
    ASSERT_EQ(sim.RC_ReadCalibrationValue(device, &c), 0);
    // The first two coefficients form a straight line from the start wavelength, and it has to
    // reach the upper limit after 512 channels.
    EXPECT_DOUBLE_EQ(c.value[0] + c.value[1] * 512, 780.0);

    std::vector<double> readings;
    for (int i = 0; i < 20; ++i) {
        double t = 0;
        ASSERT_EQ(sim.RC_GetTemperature(device, &t), 0);
        EXPECT_NEAR(t, 25.0, 2.0);
        readings.push_back(t);
    }
    // Readings must differ from one another; a constant would pass the range check above.
    EXPECT_GT(*std::max_element(readings.begin(), readings.end()),
              *std::min_element(readings.begin(), readings.end()));
}

TEST_F(OpenSimulator, SignalAboveDarkFollowsIntegrationTime) {
    setTime(50'000);
    // Subtracting the dark mean removes the offset that is there without light. With it left in,
    // doubling the time would give a ratio below 2.
    const double at50 = mean(meanFrame(Target::White)) - mean(meanFrame(Target::Dark));
    setTime(100'000);
    const auto dark = meanFrame(Target::Dark);
    const auto white = meanFrame(Target::White);
    const double at100 = mean(white) - mean(dark);
    EXPECT_NEAR(at100 / at50, 2.0, 0.02);
    EXPECT_GT(*std::max_element(white.begin(), white.end()), 20000.0);  // well lit, not saturated
    EXPECT_LT(*std::max_element(white.begin(), white.end()), 60000.0);
    EXPECT_GT(*std::min_element(dark.begin(), dark.end()), 500.0);  // an offset, never zero
    EXPECT_LT(*std::max_element(dark.begin(), dark.end()), 1500.0);
}

TEST_F(OpenSimulator, CountsClipAt65535) {
    // At 100 ms the white peak is above 20000 with a dark level below 1500, so twenty times the
    // time would give more than 370000 counts, far beyond 16 bits.
    setTime(2'000'000);
    sim.face(Target::White);
    const auto bright = frame();
    EXPECT_EQ(*std::max_element(bright.begin(), bright.end()), 65535.0);
    EXPECT_GT(std::count(bright.begin(), bright.end(), 65535.0), sim.channelCount() / 2);
}

TEST_F(OpenSimulator, ParameterWritesPersistAndOutOfRangeValuesAreRefused) {
    _tag_UnitParam p{250'000, 1, 1, 255, 9};
    ASSERT_EQ(sim.RC_SetParameter(device, &p), 0);
    _tag_UnitParam back{};
    ASSERT_EQ(sim.RC_GetParameter(device, &back), 0);
    EXPECT_EQ(back.IntegrationTime, 250'000u);
    EXPECT_EQ(back.Gain, 1);
    EXPECT_EQ(back.TriggerEdge, 1);
    EXPECT_EQ(back.TriggerMode, 255);
    EXPECT_EQ(back.Reserved, 9);

    struct Case {
        _tag_UnitParam p;
        std::uint16_t code;
    };
    // Each row breaks one limit: time too short, time too long, gain, trigger edge and trigger
    // mode. The last two share code 108.
    for (const Case& c :
         {Case{{999, 0, 0, 0, 0}, 102}, Case{{10'000'001, 0, 0, 0, 0}, 101}, Case{{100'000, 2, 0, 0, 0}, 106},
          Case{{100'000, 0, 2, 0, 0}, 108}, Case{{100'000, 0, 0, 7, 0}, 108}}) {
        EXPECT_EQ(sim.RC_SetParameter(device, &c.p), c.code);
        // A refused record must leave the accepted one in place.
        EXPECT_EQ(sim.parameters().IntegrationTime, 250'000u);
    }
}

TEST_F(OpenSimulator, MemoryWritesNeedTheWriteEnableValue) {
    _tag_UnitInfo info{};
    ASSERT_EQ(sim.RC_ReadUnitInformation(device, &info), 0);
    // The literal supplies all eight bytes of the field, so nothing of the old serial number stays
    // behind the new one.
    std::memcpy(info.SerialNumber, "NEW\0\0\0\0\0", 8);
    // Flipping the lowest bit gives a value that is nearly right and must still be refused.
    EXPECT_NE(sim.RC_WriteUnitInformation(device, &info, kRcWriteEnable ^ 1), 0);
    EXPECT_NE(std::string(sim.unitInfo().SerialNumber, 3), "NEW");
    EXPECT_EQ(sim.RC_WriteUnitInformation(device, &info, kRcWriteEnable), 0);
    _tag_UnitInfo back{};
    ASSERT_EQ(sim.RC_ReadUnitInformation(device, &back), 0);
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);

    RcCalibration block{{341.5, 0.85, -1e-5, 2e-8, 0, 0}};
    EXPECT_NE(sim.RC_WriteCalibrationValue(device, &block, 0), 0);
    EXPECT_EQ(sim.RC_WriteCalibrationValue(device, &block, kRcWriteEnable), 0);
    RcCalibration read{};
    ASSERT_EQ(sim.RC_ReadCalibrationValue(device, &read), 0);
    EXPECT_EQ(read.value[0], 341.5);
    EXPECT_EQ(read.value[3], 2e-8);
}

TEST_F(OpenSimulator, SampleLiesBetweenWhiteAndDarkWithItsBandAtTheCentre) {
    const auto dark = meanFrame(Target::Dark);
    const auto white = meanFrame(Target::White);
    const auto sample = meanFrame(Target::Sample);
    for (int i = 0; i < sim.channelCount(); ++i) {
        // Strict order on each channel keeps the ratio in the absorbance below between 0 and 1,
        // where its logarithm is defined and the result positive.
        EXPECT_GT(white[i], sample[i]) << i;
        EXPECT_GT(sample[i], dark[i]) << i;
    }
    auto absorbance = [&](double nm) {
        const int c = channelAt(nm);
        // Absorbance is the negative logarithm of the sample's share of the white signal, both
        // above dark: a share of 0.25 gives about 0.6. A larger value means less light.
        return -std::log10((sample[c] - dark[c]) / (white[c] - dark[c]));
    };
    EXPECT_GT(absorbance(SimulatedSpectrometer::kBandCentreNm), absorbance(720.0));
}

// A first-difference formula at the band's two flanks, fitted on one set of
// samples, must estimate the property of new samples: this is how the demo's
// formula file is made.
TEST_F(OpenSimulator, DerivativeFormulaTracksTheSampleProperty) {
    const auto dark = meanFrame(Target::Dark);
    const auto white = meanFrame(Target::White);
    // Turning from white to the sample brings a new sample. Facing it before the loops keeps the
    // first meanFrame in feature() from replacing a sample whose property was already stored.
    sim.face(Target::Sample);
    auto feature = [&]() {
        const auto s = meanFrame(Target::Sample);
        auto a = [&](double nm) {
            double sum = 0;  // a few channels averaged, as the station smooths
            // Five neighbouring channels are averaged, so nm has to lie at least two channels from
            // either end.
            for (int k = -2; k <= 2; ++k) {
                const int c = channelAt(nm) + k;
                sum += -std::log10((s[c] - dark[c]) / (white[c] - dark[c]));
            }
            return sum / 5;
        };
        // Each difference spans 4 nm on one flank, so a constant offset in absorbance cancels. The
        // band rises on one flank and falls on the other, so the subtraction adds their effects.
        const double left = a(602) - a(598), right = a(642) - a(638);
        return left - right;
    };
    std::vector<double> x, y;
    for (int i = 0; i < 25; ++i) {
        sim.placeNewSample();
        y.push_back(sim.sampleProperty());
        // feature() reads ten frames, as many as one sample stays for, so x and y describe the
        // same sample.
        x.push_back(feature());
    }
    // Least-squares line through the 25 pairs: the slope is the summed products of deviations
    // divided by the summed squares in x, and the line passes through both means.
    const double mx = mean(x), my = mean(y);
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
    }
    const double slope = sxy / sxx, intercept = my - slope * mx;
    double worst = 0;
    // The check uses ten samples that took no part in the fit, and judges by the worst error
    // rather than the mean.
    for (int i = 0; i < 10; ++i) {
        sim.placeNewSample();
        const double truth = sim.sampleProperty();
        worst = std::max(worst, std::abs(intercept + slope * feature() - truth));
    }
    EXPECT_LT(worst, 1.0);  // over a property range of 5 .. 25
}

TEST_F(OpenSimulator, ANewSampleArrivesAfterTheHoldFramesOrWhenPlaced) {
    const double first = sim.sampleProperty();
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_EQ(sim.sampleProperty(), first);  // still the measured sample
    // The eleventh frame is the one that brings the new sample.
    frame();
    const double second = sim.sampleProperty();
    EXPECT_NE(second, first);

    sim.face(Target::White);
    for (int f = 0; f < 30; ++f) frame();
    EXPECT_EQ(sim.sampleProperty(), second);  // samples do not change behind the white standard
    sim.face(Target::Sample);
    // Facing the sample again replaces it at once, before a frame is read.
    EXPECT_NE(sim.sampleProperty(), second);

    // A hold of 0 turns the automatic change off, so 30 frames leave the sample alone and
    // placeNewSample alone changes it.
    sim.setSampleHoldFrames(0);
    const double kept = sim.sampleProperty();
    for (int f = 0; f < 30; ++f) frame();
    EXPECT_EQ(sim.sampleProperty(), kept);
    for (int i = 0; i < 50; ++i) {
        sim.placeNewSample();
        EXPECT_GE(sim.sampleProperty(), SimulatedSpectrometer::kPropertyLow);
        // The range includes its low end and excludes its high end.
        EXPECT_LT(sim.sampleProperty(), SimulatedSpectrometer::kPropertyHigh);
    }
}

TEST(SimulatedSpectrometerFrames, SameSeedSameFramesAndChannelCountIsHonoured) {
    auto run = [](std::uint64_t seed, int channels) {
        SimulatedSpectrometer sim(seed);
        sim.setChannelCount(channels);
        const RcHandle d = sim.RC_OpenDevice();
        const RcHandle p = sim.RC_OpenPipe(d);
        // The buffer has one entry more than the largest channel count used, and the fill value
        // marks entries that were not written.
        std::vector<std::uint16_t> buffer(2049, 0xABCD);
        // Each frame overwrites the one before, so the comparison sees the third. It therefore
        // also covers how the random sequence carries on from frame to frame.
        for (int f = 0; f < 3; ++f) sim.RC_GetSensorData(d, p, buffer.data(), nullptr, nullptr);
        return buffer;
    };
    const auto a = run(1, 1024);
    EXPECT_EQ(a, run(1, 1024));
    // Entries from 1024 on hold the fill value in both runs, so the difference has to come from
    // the frame itself.
    EXPECT_NE(a, run(2, 1024));
    EXPECT_NE(a[1023], 0xABCD);
    EXPECT_EQ(a[1024], 0xABCD);  // nothing beyond the channel count is written
    const auto full = run(1, 2048);
    EXPECT_EQ(full[2048], 0xABCD);
}
