/*
 * Tests the formula evaluation and the A, B, C judgement directly, without a form. A formula is
 * held as text fields: an intercept plus terms that each multiply a coefficient by the first or
 * second derivative at the channel of a wavelength. The tests fix which empty fields mean
 * "switched off", which mean "no formula" and which are errors, and how channels outside the
 * spectrum are treated. The judgement tests pin down which letter an estimate gets when it equals
 * a limit.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "base/Wording.h"
#include "processing/CalibrationFormula.h"
#include "processing/SpectrumEvaluation.h"

using namespace Lumedra;

namespace {

// Both derivative arrays start at zero, so a term contributes only where a test sets its channel.
// The step is 0.46875 nm, which puts 700 nm at channel 213 and 750 nm at channel 320.
struct FormulaCase {
    std::array<double, kSpectrumSlots> d1{}, d2{};
    WavelengthRange range = makeWavelengthRange(600, 840, 512);
    Formula formula;

    FormulaResult run() { return evaluateFormula(formula, range, 512, d1, d2); }
};

// Checks that an error has a zero estimate, the fixed heading line and then a single line naming
// the faulty field.
void expectFormulaError(const FormulaResult& r, const std::string& mentions) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.estimate, 0.0);
    const std::string head = std::string("検量式の入力に間違いがあります。") + "\r\n";
    // This has to be an ASSERT: it leaves the helper on a mismatch, whereas the substr below would
    // throw if the error were shorter than the heading.
    ASSERT_EQ(r.error.substr(0, head.size()), head);
    std::string description = r.error.substr(head.size());
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(description.find_first_of("\r\n"), std::string::npos) << description;
    EXPECT_NE(description.find(mentions), std::string::npos) << description;
}

}  // namespace

TEST(CalibrationFormula, InterceptPlusTermsAtTheChannelsOfTheWavelengths) {
    FormulaCase c;
    c.d1[213] = 0.25;
    c.formula.base = "1.5";
    c.formula.coef[0] = "2";
    c.formula.wave[0] = "700";
    FormulaResult r = c.run();
    EXPECT_TRUE(r.ok);
    // 1.5 + 2 x 0.25 = 2.0. The second term then adds -4 x 0.125 and brings it to 1.5.
    EXPECT_EQ(r.estimate, 2.0);

    c.d1[320] = 0.125;  // 750 nm
    c.formula.coef[5] = "-4";
    c.formula.wave[5] = "750";
    EXPECT_EQ(c.run().estimate, 1.5);

    // Now d2 is read instead: 1.5 + 2 x 1.0 = 3.5, with the 750 nm term adding nothing because
    // d2[320] is still 0.
    c.formula.firstDerivative = false;
    c.d2[213] = 1.0;
    EXPECT_EQ(c.run().estimate, 3.5);
}

TEST(CalibrationFormula, EmptyInterceptMeansNoFormulaAndNoMessage) {
    FormulaCase c;
    c.d1[213] = 0.25;
    // This coefficient would be an error if it were read; with an empty intercept the terms are
    // not evaluated at all.
    c.formula.coef[0] = "x";
    c.formula.wave[0] = "700";
    FormulaResult r = c.run();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.estimate, 0.0);
    EXPECT_TRUE(r.error.empty());
}

// Nothing to evaluate is no estimate (judged "C" by its evaluation), not a 0
// that passes; an intercept alone is a formula.
TEST(CalibrationFormula, NeitherInterceptNorTermIsNoFormula) {
    const struct {
        const char* name;
        const char* base;
        const char* coef;
        const char* wave;
        FormulaShape shape;
    } cases[] = {
        {"all empty", "", "", "", FormulaShape::None},
        {"coefficient without its wavelength", "", "2", "", FormulaShape::None},
        {"term without intercept", "", "2", "700", FormulaShape::TermsWithoutIntercept},
        {"intercept alone", "4", "", "", FormulaShape::Complete},
        {"intercept and term", "4", "2", "700", FormulaShape::Complete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormulaCase f;
        f.d1[213] = 0.25;
        f.formula.base = c.base;
        // The fourth slot is used, so the shape must be found by looking past the empty slots
        // before it.
        f.formula.coef[3] = c.coef;
        f.formula.wave[3] = c.wave;
        EXPECT_EQ(formulaShape(f.formula), c.shape);
        const FormulaResult r = f.run();
        // Terms without an intercept still count as ok; only the None shape is refused.
        EXPECT_EQ(r.ok, c.shape != FormulaShape::None);
        EXPECT_EQ(r.noFormula, c.shape == FormulaShape::None);
        if (c.shape == FormulaShape::None) {
            EXPECT_EQ(r.error, say(Say::NoFormula));
            EXPECT_EQ(r.error.find_first_of("\r\n"), std::string::npos);  // one line in the log box
        }
    }
}

TEST(CalibrationFormula, EmptyWavelengthSwitchesItsTermOffWhateverTheCoefficient) {
    FormulaCase c;
    c.formula.base = "3";
    c.formula.coef[2] = "not a number";
    FormulaResult r = c.run();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.estimate, 3.0);
}

TEST(CalibrationFormula, ChannelsBeyondTheSensorReadZeroUpToTheLastSlot) {
    FormulaCase c;
    c.d1[512] = 99.0;  // a slot beyond the channels holds no value of this spectrum
    c.d1[2047] = 99.0;
    c.formula.base = "1";
    c.formula.coef[0] = "5";
    // 240 / 0.46875 is exactly 512, one past the last channel, and 1559.9 nm gives 2047.79, cut to
    // 2047. If those slots were read, the result would be 1 + 5 x 99 + 5 x 99 = 991.
    c.formula.wave[0] = "840";  // channel 512
    c.formula.coef[1] = "5";
    c.formula.wave[1] = "1559.9";  // channel 2047
    FormulaResult r = c.run();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.estimate, 1.0);
}

TEST(CalibrationFormula, InputErrorsGiveTheMessageAndZero) {
    struct Case {
        const char* base;
        const char* coef;
        const char* wave;
        const char* mentions;
    } cases[] = {
        {"abc", "1", "700", "切片"},
        {" ", "1", "700", "切片"},
        {"1", "", "700", "係数(1)"},  // filled wavelength, empty coefficient
        {"1", "1", "7O0", "波長(1)"},
        {"1", "1", "599", "チャンネル -2"},  // more than one step below the range
        {"1", "1", "1560", "チャンネル 2048"},
        {"1", "x", "599", "係数(1)"},         // the coefficient is read before the channel is used
        {"1e308", "1e308", "700", "推定値"},  // overflow to infinity
    };
    for (const auto& k : cases) {
        FormulaCase c;
        // The value 10 makes the last case overflow: 1e308 x 10 is beyond the range of a double.
        c.d1.fill(10.0);
        c.formula.base = k.base;
        c.formula.coef[0] = k.coef;
        c.formula.wave[0] = k.wave;
        expectFormulaError(c.run(), k.mentions);
    }
    FormulaCase later;
    later.formula.base = "1";
    // Slots count from 0 but messages count from 1, so slot 3 is reported as term 4.
    later.formula.coef[3] = "1";
    later.formula.wave[3] = "abc";
    expectFormulaError(later.run(), "波長(4) 'abc'");
}

TEST(Judgement, SmallerIsBetter) {
    struct Case {
        double x;
        char letter;
    } cases[] = {{9.99, 'A'}, {10.00, 'B'}, {19.99, 'B'}, {20.00, 'C'}, {-1e9, 'A'}, {1e9, 'C'}};
    for (const auto& c : cases) EXPECT_EQ(judge(c.x, 10, 20, false), c.letter) << c.x;
}

// A needs x above low, and B needs x above high once A has failed. With low 10 and high 20 no
// value can fail the first and pass the second, so B disappears.
TEST(Judgement, LargerIsBetter) {
    struct Case {
        double x, low, high;
        char letter;
    } cases[] = {
        {20.01, 20, 10, 'A'},
        {20.00, 20, 10, 'B'},
        {10.01, 20, 10, 'B'},
        {10.00, 20, 10, 'C'},
        // limits the wrong way round for this direction: nothing is B
        {10.01, 10, 20, 'A'},
        {10.00, 10, 20, 'C'},
        {15.0, 10, 20, 'A'},
        {25.0, 10, 20, 'A'},
    };
    for (const auto& c : cases) EXPECT_EQ(judge(c.x, c.low, c.high, true), c.letter) << c.x;
}

// Comparisons with NaN are false, so neither the A nor the B condition can hold and the worst
// letter remains in both directions.
TEST(Judgement, NotANumberIsC) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(judge(nan, 10, 20, false), 'C');
    EXPECT_EQ(judge(nan, 20, 10, true), 'C');
}
