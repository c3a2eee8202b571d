/*
 * Checks how an estimate is recognised as extrapolation: term values are held against the ranges
 * of the calibration samples and against a limit on the leverage 1/n + (x - m)' S^-1 (x - m). The
 * first test hands term values straight to the check, the second has them read from two difference
 * spectra by way of a formula, and the third turns a verdict into text. A verdict counts terms
 * from 0, the text from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/SpectrumLayout.h"
#include "processing/CalibrationValidity.h"

using namespace Lumedra;

namespace {

// Four samples at the corners of the unit square: term means 0.5, centred
// sums of squares 1 and no cross product, so S^-1 is the identity and every
// corner has the leverage 1/4 + 1/4 + 1/4 = 3/4.
CalibrationValidity square() {
    CalibrationValidity v;
    v.termRanges = {{0.0, 1.0}, {0.0, 1.0}};
    v.samples = 4;
    v.termMeans = {0.5, 0.5};
    // The symmetric matrix is stored as three values: first diagonal, off-diagonal, second
    // diagonal. The off-diagonal one counts twice in the quadratic form.
    v.inverseSums = {1.0, 0.0, 1.0};
    v.leverageLimit = 0.8;
    return v;
}

}  // namespace

TEST(CalibrationValidity, TermsOutsideTheirRangeOrLeverageAboveTheLimitAreOutside) {
    CalibrationValidity ranges = square();  // an older builder's file: ranges, no design
    ranges.termMeans.clear();
    ranges.inverseSums.clear();
    CalibrationValidity skewed = square();  // a cross product: (x - m)' S^-1 (x - m) uses both halves
    // For d = (0.5, 0.5) the form gives 0.5 - 0.5 + 0.5 = 0.5, for d = (0.5, -0.5) it gives 1.5.
    // Two corners inside the same ranges thus get the leverages 0.75 and 1.75 on either side of
    // the limit 0.8.
    skewed.inverseSums = {2.0, -1.0, 2.0};
    const struct {
        const char* name;
        CalibrationValidity validity;
        std::vector<double> terms;
        std::vector<int> termsOutside;
        // Empty means that no leverage could be formed. NAN is something else: the leverage is
        // present and counts as above the limit.
        std::optional<double> leverage;
        bool leverageAbove;
    } cases[] = {
        {"a corner: inside, on both bounds", square(), {1.0, 0.0}, {}, 0.75, false},
        {"the centre", square(), {0.5, 0.5}, {}, 0.25, false},
        {"term 2 below its range", square(), {0.5, -0.01}, {1}, 0.25 + 0.2601, false},
        {"both terms above", square(), {1.5, 1.2}, {0, 1}, 0.25 + 1.0 + 0.49, true},
        {"inside, the cross product taken both ways", skewed, {1.0, 1.0}, {}, 0.25 + 0.5, false},
        {"leverage above the limit inside the ranges", skewed, {1.0, 0.0}, {}, 0.25 + 0.5 + 0.5 + 0.5, true},
        {"not a number is in no range", square(), {NAN, 0.5}, {0}, NAN, true},
        {"the formula's extra zero term is not checked", square(), {0.5, 0.5, 99.0}, {}, 0.25, false},
        {"ranges without a design: no leverage", ranges, {2.0, 0.5}, {0}, std::nullopt, false},
        {"a formula without the lines", CalibrationValidity{}, {2.0, 9.0}, {}, std::nullopt, false},
        {"fewer term values than ranges do not fit", square(), {2.0}, {}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ValidityVerdict verdict = checkValidity(c.validity, c.terms);
        std::vector<int> outside;
        for (const TermOutside& t : verdict.terms) outside.push_back(t.term);
        EXPECT_EQ(outside, c.termsOutside);
        ASSERT_EQ(verdict.leverage.has_value(), c.leverage.has_value());
        if (c.leverage && !std::isnan(*c.leverage)) {
            EXPECT_NEAR(*verdict.leverage, *c.leverage, 1e-12);
        }
        EXPECT_EQ(verdict.leverageAbove, c.leverageAbove);
        EXPECT_EQ(verdict.outside(), !c.termsOutside.empty() || c.leverageAbove);
    }
}

// The terms read where the estimate reads them: the formula's filled
// wavelengths in order, on its own difference, channels past the count as 0.
TEST(CalibrationValidity, TermValuesAreReadAsTheFormulaReadsThem) {
    const WavelengthRange range{600.0, 610.0, 1.0};
    std::vector<double> first(kSpectrumSlots, 0.0), second(kSpectrumSlots, 0.0);
    first[2] = 0.25;
    first[5] = 3.0;
    second[2] = -7.0;
    Formula formula;
    formula.base = "1";
    formula.coef = {"1", "", "1", "1", "", ""};
    // An empty slot is skipped and leaves no gap: 602 nm sits in slot 2 but becomes value 1, and
    // the message below calls it term 2.
    formula.wave = {"605", "", "602", "609", "", ""};
    const auto values = formulaTermValues(formula, range, 8, first, second);
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::vector<double>{3.0, 0.25, 0.0}));  // 609 nm: channel 9, past 8 channels
    formula.firstDerivative = false;
    EXPECT_EQ(formulaTermValues(formula, range, 8, first, second)->at(1), -7.0);
    // One wavelength that does not parse makes the whole result empty, not just its own value.
    formula.wave[3] = "x";
    EXPECT_FALSE(formulaTermValues(formula, range, 8, first, second));

    CalibrationValidity v = square();
    // The formula yields three values, so a third range is needed for them to fit. The two means
    // do not cover a third term, and the message expected below names no leverage.
    v.termRanges.push_back({-1.0, 1.0});
    formula.wave[3] = "609";
    const ValidityVerdict verdict = checkRecordValidity(v, formula, range, 8, first, second);
    ASSERT_EQ(verdict.terms.size(), 1u);
    EXPECT_EQ(verdict.terms[0].term, 1);  // -7 at 602 nm on the second difference
    EXPECT_EQ(
        validityMessage(verdict, formula),
        "検量範囲外: 項2 (602 nm) の値 -7 (範囲 0～1)。推定値は検量に使った試料の範囲の外からの外挿です。");
}

TEST(CalibrationValidity, MessageNamesEveryTermAndTheLeverageWithFourDigits) {
    Formula formula;
    formula.wave = {"1700.5", "1210", "", "", "", ""};
    ValidityVerdict verdict;
    // Term index, value, lower and upper bound. The message keeps four significant digits, not
    // four decimals: 0.0123456 becomes 0.01235.
    verdict.terms = {{0, 0.0123456, -0.01, 0.011}};
    verdict.leverage = 0.523456;
    verdict.leverageLimit = 0.3;
    verdict.leverageAbove = true;
    EXPECT_EQ(validityMessage(verdict, formula),
              "検量範囲外: 項1 (1700.5 nm) の値 0.01235 (範囲 -0.01～0.011)、てこ比 0.5235 (上限 0.3)。"
              "推定値は検量に使った試料の範囲の外からの外挿です。");
}
