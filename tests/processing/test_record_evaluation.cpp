/*
 * Runs one record through the joined evaluation, from sample, references and settings typed as
 * text to an estimate or a reason for having none. The first test repeats the two steps by hand
 * and expects the same bits; the second spoils a good record in one way at a time. Record owns the
 * spectra arrays, so a second run() works on top of the first one's values, and that shows whether
 * stale spectra remain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "processing/RecordEvaluation.h"

using namespace Lumedra;

namespace {

constexpr int kChannels = 64;

// A record with an absorption band, references loaded, widths of 2 and 1
// channels (step 2 nm) and a formula reading the band's slope.
struct Record {
    std::array<int, kSpectrumSlots> sample{}, white{}, dark{};
    std::array<double, kSpectrumSlots> abs{}, sm{}, d1{}, d2{};
    // Bound before the constructor body fills white and dark, so the references have to see the
    // members themselves. Copies taken at this point would be all zero and give no absorbance.
    References references{white, dark, true, true};
    EvaluationSettings settings;

    Record() {
        for (int i = 0; i < kChannels; ++i) {
            white[i] = 20000;
            dark[i] = 500;
            // Transmittance falls from about 0.77 beside the band to 7500 / 19500, about 0.38, at
            // channel 30.
            sample[i] = 500 + static_cast<int>(15000 * (1 - 0.5 * std::exp(-(i - 30) * (i - 30) / 40.0)));
        }
        settings.channels = kChannels;
        settings.range = {600, 728, 2};
        settings.smoothingWidth = "8";
        settings.segmentWidth = "4";
        settings.formula.base = "1.5";
        settings.formula.coef[0] = "100";
        // 650 nm is channel 25, on the flank of the band, where the first difference is not zero.
        settings.formula.wave[0] = "650";
    }
    EvaluationOutcome run() { return evaluateRecord(sample, references, settings, {abs, sm, d1, d2}); }
};

}  // namespace

TEST(RecordEvaluation, GivesTheEstimateOfTheTwoStepsItJoins) {
    Record r;
    const EvaluationOutcome outcome = r.run();
    ASSERT_TRUE(outcome.estimate);
    EXPECT_TRUE(outcome.spectra);
    EXPECT_EQ(outcome.reason, NoEstimate::None);
    EXPECT_TRUE(outcome.message.empty());

    std::array<double, kSpectrumSlots> abs{}, sm{}, d1{}, d2{};
    // The typed widths 8 and 4 nm become 8 / (2 * 2) = 2 and 4 / (2 * 2) = 1 channels.
    ASSERT_TRUE(evaluateSpectrum(r.sample, r.white, r.dark, kChannels, 2, 8, 4, {abs, sm, d1, d2}).ok);
    const FormulaResult formula = evaluateFormula(r.settings.formula, r.settings.range, kChannels, d1, d2);
    EXPECT_EQ(*outcome.estimate, formula.estimate);  // the same bits
    EXPECT_EQ(r.d2, d2);
    EXPECT_NE(*outcome.estimate, 1.5);
    EXPECT_EQ(judgeOutcome(outcome, 1e9, 2e9, false), 'A');
}

TEST(RecordEvaluation, SaysWhyThereIsNoEstimateAndLeavesNoOtherRecordsSpectra) {
    // The spectra flag follows the stage that fails: trouble with references, widths, step or
    // channel count leaves none, trouble with the formula or its result keeps them. A width of 1
    // nm gives 1 / (2 * 2) = 0.25, which rounds to 0 channels.
    const struct {
        const char* name;
        void (*spoil)(Record&);
        NoEstimate reason;
        bool spectra;
        const char* mentions;
    } cases[] = {
        {"no white", [](Record& r) { r.references.whiteLoaded = false; }, NoEstimate::NoWhite, false,
         "白色基準"},
        {"no dark", [](Record& r) { r.references.darkLoaded = false; }, NoEstimate::NoDark, false, "暗基準"},
        {"width 1 nm", [](Record& r) { r.settings.smoothingWidth = "1"; }, NoEstimate::Width, false,
         "スムージング幅 1 nm は 0 チャンネル"},
        {"width text", [](Record& r) { r.settings.segmentWidth = "x"; }, NoEstimate::Width, false,
         "セグメント幅 'x'"},
        {"step 0", [](Record& r) { r.settings.range.unit = 0; }, NoEstimate::ZeroStep, false,
         "波長間隔 0 nm"},
        {"one channel", [](Record& r) { r.settings.channels = 1; }, NoEstimate::ChannelCount, false,
         "チャンネル数 1"},
        {"formula", [](Record& r) { r.settings.formula.coef[0] = "a"; }, NoEstimate::Formula, true,
         "係数(1)"},
        {"no formula", [](Record& r) { r.settings.formula = Formula{}; }, NoEstimate::NoFormula, true,
         "検量式がありません"},
        {"no formula, coefficient without wavelength",
         [](Record& r) {
             r.settings.formula.base.clear();
             r.settings.formula.wave[0].clear();
         },
         NoEstimate::NoFormula, true, "検量式がありません"},
        {"overflow",
         [](Record& r) {  // the steepest slope times 6e308 on top of 1.797e308
             const auto steepest =
                 std::max_element(r.d1.begin(), r.d1.begin() + kChannels,
                                  [](double a, double b) { return std::abs(a) < std::abs(b); });
             // The largest double is about 1.7977e308, so six equal terms pass it once the slope
             // exceeds about 0.00012. Giving the coefficient the sign of the slope makes every
             // term positive.
             r.settings.formula.base = "1.797e308";
             for (std::size_t k = 0; k < 6; ++k) {
                 r.settings.formula.coef[k] = *steepest > 0 ? "1e308" : "-1e308";
                 r.settings.formula.wave[k] = std::to_string(600 + 2 * (steepest - r.d1.begin()));
             }
         },
         NoEstimate::NotFinite, true, "推定値が数値の範囲を超えました"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Record r;
        r.run();  // the arrays hold a record's spectra
        // Has to follow the first run, because the overflow case looks for the steepest slope in
        // the d1 written there.
        c.spoil(r);
        r.sample[20] += 3000;
        const EvaluationOutcome outcome = r.run();
        EXPECT_FALSE(outcome.estimate);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(outcome.spectra, c.spectra);
        EXPECT_NE(outcome.message.find(c.mentions), std::string::npos) << outcome.message;
        EXPECT_TRUE(std::isnan(outcome.cellValue()));
        // A missing estimate is judged 'C' with limits far above and far below and with either
        // flag, so it cannot pass as a good value.
        EXPECT_EQ(judgeOutcome(outcome, 1e9, 2e9, false), 'C');
        EXPECT_EQ(judgeOutcome(outcome, -1e9, -2e9, true), 'C');
        if (c.spectra)
            EXPECT_NE(r.abs[20], 0.0);
        else
            for (int i = 0; i < std::min(r.settings.channels, kChannels); ++i)
                ASSERT_TRUE(r.abs[i] == 0 && r.sm[i] == 0 && r.d1[i] == 0 && r.d2[i] == 0) << i;
    }
}
