// A formula applied to spectra processed otherwise than it was made for
// gives a bias nobody sees: the difference is found, named with both values,
// and said once per change; formulas that record nothing pass as before.

#include <gtest/gtest.h>

#include "processing/MeasurementReasons.h"
#include "processing/ProcessingProvenance.h"

using namespace Lumedra;

namespace {

FormulaProvenance builderRecord() {
    FormulaProvenance p;
    p.firstDerivative = true;
    p.smoothing = "16";
    p.segment = "16";
    p.axisLower = "600";
    p.axisUpper = "840";
    p.axisStep = "0.46875";
    return p;
}

ProcessingInForce asMade() {
    ProcessingInForce now;
    now.firstDerivative = true;
    now.smoothing = "16.0";  // typed otherwise, the same number
    now.segment = "16";
    now.axis = makeWavelengthRange(600, 840, 512);
    return now;
}

Formula formula() {
    Formula f;
    f.base = "1.5";
    f.coef[0] = "2";
    f.wave[0] = "700";
    return f;
}

}  // namespace

TEST(FormulaProvenance, EachDifferenceIsNamedWithBothValues) {
    EXPECT_TRUE(provenanceDifferences(builderRecord(), asMade()).empty());
    EXPECT_TRUE(provenanceDifferences(FormulaProvenance{}, ProcessingInForce{}).empty());  // records nothing

    const struct {
        const char* name;
        void (*change)(ProcessingInForce&);
        const char* key;
        const char* formulaValue;
        const char* inForce;
    } cases[] = {
        {"smoothing", [](ProcessingInForce& n) { n.smoothing = "8"; }, "Smoothing", "16 nm", "8 nm"},
        {"segment", [](ProcessingInForce& n) { n.segment = "8"; }, "Segment", "16 nm", "8 nm"},
        {"derivative", [](ProcessingInForce& n) { n.firstDerivative = false; }, "Derivative", "一次微分",
         "二次微分"},
        {"lower end", [](ProcessingInForce& n) { n.axis = makeWavelengthRange(500, 740, 512); }, "AxisLower",
         "600 nm", "500 nm"},
        {"step", [](ProcessingInForce& n) { n.axis = makeWavelengthRange(600, 840, 256); }, "AxisStep",
         "0.46875 nm", "0.9375 nm"},
        {"width not a number", [](ProcessingInForce& n) { n.segment = "x"; }, "Segment", "16 nm", "x nm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessingInForce now = asMade();
        c.change(now);
        const auto d = provenanceDifferences(builderRecord(), now);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].key, c.key);
        EXPECT_EQ(d[0].formula, c.formulaValue);
        EXPECT_EQ(d[0].inForce, c.inForce);
        const std::string said = describeDifferences(d);
        EXPECT_NE(said.find(d[0].item + " 検量式 " + c.formulaValue + " / 設定 " + c.inForce),
                  std::string::npos)
            << said;
    }

    // Axis values that went through a file in 15 digits still agree; an
    // unknown axis is not compared.
    ProcessingInForce now = asMade();
    now.axis->unit = 0.468750000000001;
    EXPECT_TRUE(provenanceDifferences(builderRecord(), now).empty());
    now.axis.reset();
    now.smoothing = "8";
    EXPECT_EQ(provenanceDifferences(builderRecord(), now).size(), 1u);
}

TEST(FormulaProvenance, WatchSaysEachChangeOnceAndOnlyWhileTheLoadedFormulaStands) {
    ProvenanceWatch watch;
    ProcessingInForce now = asMade();
    EXPECT_TRUE(watch.check(formula(), now).said.empty());  // nothing loaded: nothing to compare

    watch.formulaLoaded(formula(), builderRecord());
    EXPECT_TRUE(watch.check(formula(), now).said.empty());
    now.smoothing = "8";
    const auto first = watch.check(formula(), now);
    EXPECT_TRUE(first.differs);
    EXPECT_NE(first.said.find("スムージング幅 検量式 16 nm / 設定 8 nm"), std::string::npos) << first.said;
    EXPECT_TRUE(watch.differs());
    const auto again = watch.check(formula(), now);  // the next measurement
    EXPECT_TRUE(again.differs);
    EXPECT_TRUE(again.said.empty());

    now.segment = "4";  // another difference on top: said anew
    EXPECT_NE(watch.check(formula(), now).said.find("セグメント幅"), std::string::npos);
    now = asMade();
    const auto agreed = watch.check(formula(), now);
    EXPECT_FALSE(agreed.differs);
    EXPECT_NE(agreed.said.find("一致しました"), std::string::npos);
    EXPECT_FALSE(watch.differs());

    // Switching the derivative is a difference; editing the formula by hand
    // leaves the file's record behind.
    now.firstDerivative = false;
    EXPECT_TRUE(watch.check(formula(), now).differs);
    Formula typed = formula();
    typed.coef[0] = "3";
    const auto edited = watch.check(typed, now);
    EXPECT_FALSE(edited.differs);
    EXPECT_NE(edited.said.find("照合しません"), std::string::npos);
}

TEST(MeasurementReasons, EachReasonOncePerMeasurementAMissingReferenceAtItsEnd) {
    EvaluationOutcome width;
    width.reason = NoEstimate::Width;
    width.message = "スムージング幅 1 nm は 0 チャンネル";
    EvaluationOutcome noFormula;
    noFormula.reason = NoEstimate::NoFormula;
    noFormula.message = "検量式がありません";
    EvaluationOutcome noWhite;
    noWhite.reason = NoEstimate::NoWhite;
    noWhite.message = "白色基準";
    const EvaluationOutcome fine;

    MeasurementReasons reasons;
    for (int measurement = 0; measurement < 2; ++measurement) {
        SCOPED_TRACE(measurement);
        reasons.newMeasurement();
        EXPECT_FALSE(reasons.sayNow(fine, false));
        EXPECT_TRUE(reasons.sayNow(width, false));
        EXPECT_FALSE(reasons.sayNow(width, false));
        EXPECT_TRUE(reasons.sayNow(noFormula, false));  // another reason is said too
        EXPECT_FALSE(reasons.sayNow(width, true));      // the finished measurement: said already
    }
    // A missing reference: not at the frames, once at the end.
    reasons.newMeasurement();
    EXPECT_FALSE(reasons.sayNow(noWhite, false));
    EXPECT_FALSE(reasons.sayNow(noWhite, false));
    EXPECT_TRUE(reasons.sayNow(noWhite, true));
    // Records read back are each finished on their own.
    EXPECT_TRUE(reasons.sayNow(width, true));
    EXPECT_TRUE(reasons.sayNow(width, true));
    // A measurement abandoned after its frames: the next one says it again.
    EXPECT_TRUE(reasons.sayNow(width, false));
    reasons.newMeasurement();
    EXPECT_TRUE(reasons.sayNow(width, false));
}
