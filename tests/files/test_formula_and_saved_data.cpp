#include <gtest/gtest.h>

#include "files/CalibrationFile.h"
#include "files/SavedData.h"
#include "support/TempDir.h"

using namespace Lumedra;
using Lumedra::test::TempDir;

namespace {

// A formula file of `pairs` coefficient lines (at least 2), line 5 as given.
std::string formulaText(const std::string& line5, int pairs) {
    std::string t = "FCD\r\nname,x\r\n\r\n2\r\n3\r\n4\r\n" + line5 + "\r\n6\r\n7\r\n8\r\n9\r\nBase,1.5\r\n";
    for (int k = 1; k <= pairs; ++k)
        t += "C" + std::to_string(k) + ", " + std::to_string(k) + "  ,  " + std::to_string(700 + k) + "\r\n";
    return t;
}

FormulaLoad load(const std::string& text) {
    TextLines file;
    file.assign("f.fcd", text);
    return loadFormula(file);
}

}  // namespace

TEST(FormulaFile, ThirteenLinesFillInterceptAndTwoPairs) {
    const auto l = load(formulaText("Diff,11", 2));
    EXPECT_EQ(l.status, FormulaLoad::Status::Loaded);
    EXPECT_EQ(l.firstDerivative, true);
    EXPECT_EQ(l.fields[0], "1.5");
    EXPECT_EQ(l.fields[1], "1");
    EXPECT_EQ(l.fields[2], "701");
    EXPECT_EQ(l.fields[4], "702");
    EXPECT_EQ(l.fields[5], "");
    EXPECT_EQ(load(formulaText("Diff,11", 6)).fields[12], "706");
    EXPECT_EQ(load(formulaText("Diff,11", 8)).status, FormulaLoad::Status::Loaded);  // lines after 16 unused
}

TEST(FormulaFile, DerivativeTokenIsExactlyEleven) {
    EXPECT_EQ(load(formulaText("  Diff ,  11  ", 2)).firstDerivative, true);
    EXPECT_EQ(load(formulaText("Diff,11.0", 2)).firstDerivative, false);
    EXPECT_EQ(load(formulaText("Diff,011", 2)).firstDerivative, false);
    EXPECT_EQ(load(formulaText("Diff,22", 2)).firstDerivative, false);
}

TEST(FormulaFile, LineCountsAndFailures) {
    EXPECT_EQ(load(formulaText("Diff,11", 1)).status, FormulaLoad::Status::TooFewLines);  // 12 lines
    // A line of blanks counts as a line; an empty one does not.
    const auto blanks = load("   \r\n" + formulaText("Diff,11", 1));
    EXPECT_EQ(blanks.status, FormulaLoad::Status::Failed);  // everything moved down one line
    EXPECT_EQ(load("\r\n\r\n" + formulaText("Diff,11", 1)).status, FormulaLoad::Status::TooFewLines);

    std::string text = formulaText("Diff,11", 2);
    text.replace(text.find("C1, 1  ,  701"), 13, "C1,1");
    const auto partial = load(text);
    EXPECT_EQ(partial.status, FormulaLoad::Status::Failed);
    EXPECT_TRUE(partial.showsPath());
    EXPECT_EQ(partial.fields[0], "1.5");
    EXPECT_EQ(partial.fields[1], "1");
    EXPECT_EQ(partial.fields[2], "");
    EXPECT_EQ(partial.fields[3], "");
    EXPECT_NE(partial.message.find("13 行目"), std::string::npos) << partial.message;

    const auto noDerivative = load(formulaText("Diff", 2));
    EXPECT_EQ(noDerivative.status, FormulaLoad::Status::Failed);
    EXPECT_FALSE(noDerivative.firstDerivative);
    EXPECT_FALSE(noDerivative.fieldsTouched);

    TempDir dir;
    const auto missing = loadFormulaFile(dir.file("none.fcd"));
    EXPECT_EQ(missing.status, FormulaLoad::Status::Unreadable);
    EXPECT_FALSE(missing.showsPath());
    EXPECT_NE(missing.message.find("none.fcd"), std::string::npos);
}

TEST(SavedData, AxisFromTheWavelengthLineAndRowsUntilTheFirstBadOne) {
    TempDir dir;
    const std::string lead = "1, ,A,0.0000,0,0,0,0,0,0,0,0,0,0,";
    const std::string header = "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,,600,600.5,620\r\n";
    // A second header pair (two sets started within one second) stops the rows.
    const auto path =
        dir.write("S1.csv", header + lead + "1,2,3\r\n" + lead + "4,5,6\r\n" + header + lead + "7,8,9\r\n");
    SavedDataFile file;
    ASSERT_FALSE(file.open(path));
    EXPECT_EQ(file.axis().lower, 600);
    EXPECT_EQ(file.axis().unit, 0.5);  // from the first two values, whatever follows
    std::array<int, 3> values{};
    EXPECT_TRUE(file.readRow(0, 3, values).ok());
    EXPECT_TRUE(file.readRow(1, 3, values).ok());
    EXPECT_EQ(values, (std::array<int, 3>{4, 5, 6}));
    const auto stop = file.readRow(2, 3, values);
    EXPECT_EQ(stop.status, ReadStatus::Failed);
    EXPECT_NE(stop.message.find("5 行目"), std::string::npos) << stop.message;
    EXPECT_EQ(file.readRow(5, 3, values).status, ReadStatus::TooFewLines);
    // More channels than the file holds: the first row stops with a message.
    std::array<int, 4> wide{};
    EXPECT_EQ(file.readRow(0, 4, wide).status, ReadStatus::Failed);
}

TEST(SavedData, WavelengthLineFailures) {
    TempDir dir;
    const std::pair<std::string, const char*> cases[] = {
        {"Tavrilo,x,\r\n", "波長の行がありません"},
        {"Tavrilo,x,\r\n,,,,,,,,,,,,,,600\r\n", "(15 個, 16 個必要)"},
        {"Tavrilo,x,\r\n,,,,,,,,,,,,,,600,abc\r\n", "16 列目: 'abc'"},
    };
    for (const auto& [text, part] : cases) {
        SavedDataFile file;
        const auto error = file.open(dir.write("S.csv", text));
        ASSERT_TRUE(error) << text;
        EXPECT_NE(error->find(part), std::string::npos) << *error;
    }
    SavedDataFile file;
    EXPECT_TRUE(file.open(dir.file("none.csv")));
}

TEST(SavedData, UpperEndRoundsUpToWholeTens) {
    EXPECT_EQ(waveUpperFromLastAxisValue(1000), 1000);
    EXPECT_EQ(waveUpperFromLastAxisValue(1000.5), 1010);
    EXPECT_EQ(waveUpperFromLastAxisValue(839.53125), 840);
    EXPECT_EQ(waveUpperFromLastAxisValue(1000.0000001), 1000);  // within the 9.999999 margin
}

// The builder's layout: the processing the formula was made for stands in
// lines the formula does not use, as "key,value" pairs a person can read.
TEST(FormulaFile, ProvenanceComesFromTheUnusedLinesOnly) {
    const std::string text =
        "Tavrilo calibration formula,tavrilo-calibrate\r\nSmoothing,16\r\nSegment,16\r\n"
        "Axis,600,840,0.46875\r\nChannels,512\r\nDerivative,22,second\r\nReferenceRange,1,9\r\n"
        "TermRanges,0,1\r\nLeverageLimit,0.5\r\nSamples,40,RMSECV,1.2\r\nIntercept,1.5\r\n"
        "Term1,2,700\r\nTerm2,3,710\r\n";
    const FormulaLoad l = load(text);
    ASSERT_EQ(l.status, FormulaLoad::Status::Loaded);
    const FormulaProvenance& p = l.provenance;
    EXPECT_EQ(p.smoothing, "16");
    EXPECT_EQ(p.segment, "16");
    EXPECT_EQ(p.firstDerivative, false);
    EXPECT_EQ(p.axisLower, "600");
    EXPECT_EQ(p.axisUpper, "840");
    EXPECT_EQ(p.axisStep, "0.46875");
    EXPECT_EQ(l.formula(true).base, "1.5");
    EXPECT_EQ(l.formula(true).wave[1], "710");
    EXPECT_FALSE(l.formula(true).firstDerivative);  // the file's derivative

    // A pair line that happens to be labelled like a key is a pair, not a
    // record; a file of another layout records nothing.
    const FormulaLoad pairs = load(formulaText("Diff,11", 3) + "Smoothing,8\r\n");
    EXPECT_FALSE(pairs.provenance.smoothing);
    EXPECT_FALSE(load(formulaText("Diff,11", 6)).provenance.any());
    const FormulaLoad after =
        load(formulaText("Diff,11", 6) + "Segment,4\r\nAxisStep,0.5\r\n");  // line 17 on
    EXPECT_EQ(after.provenance.segment, "4");
    EXPECT_EQ(after.provenance.axisStep, "0.5");
    EXPECT_FALSE(after.provenance.axisLower);
}

// The range of validity and the centred design come from their labelled
// lines; a formula of an older builder or another layout records none, and
// a line that does not hold what its label says gives nothing of it.
TEST(FormulaFile, RangeOfValidityComesFromItsLabelledLines) {
    const auto text = [](const std::string& ranges, const std::string& leverage) {
        return "Tavrilo calibration formula\r\n1\r\n2\r\n3\r\n4\r\nDerivative,11,first\r\n"
               "ReferenceRange,1,9\r\n" +
               ranges + "\r\n" + leverage +
               "\r\nSamples,40,RMSECV,1.2\r\nIntercept,1.5\r\nTerm1,2,700\r\nTerm2,3,710\r\n";
    };
    const CalibrationValidity full =
        load(text("TermRanges,-0.5,0.5,1E-05,2", "LeverageLimit,0.225,TermMeans,0.1,1,InverseSSP,4,-1,2.5"))
            .provenance.validity;
    EXPECT_EQ(full.termRanges, (std::vector<std::pair<double, double>>{{-0.5, 0.5}, {1e-5, 2}}));
    EXPECT_EQ(full.leverageLimit, 0.225);
    EXPECT_EQ(full.termMeans, (std::vector<double>{0.1, 1}));
    EXPECT_EQ(full.inverseSums, (std::vector<double>{4, -1, 2.5}));
    EXPECT_EQ(full.samples, 40);
    EXPECT_TRUE(full.leverageKnown());

    const CalibrationValidity older =
        load(text("TermRanges,0,1,2,3", "LeverageLimit,0.5")).provenance.validity;
    EXPECT_EQ(older.terms(), 2u);
    EXPECT_FALSE(older.leverageKnown());
    EXPECT_FALSE(load(text("TermRanges,0,1,2", "8")).provenance.validity.any());
    EXPECT_FALSE(load(text("TermRanges,0,x,2,3", "8")).provenance.validity.any());
    EXPECT_FALSE(load(text("TermRanges,0,1,2,3", "LeverageLimit,0.5,TermMeans,0,InverseSSP,1,0,1"))
                     .provenance.validity.leverageKnown());  // one mean for two terms
    EXPECT_FALSE(load(formulaText("Diff,11", 2)).provenance.validity.any());
}

TEST(FormulaFile, EveryLoadingIsReportedForTheLogBox) {
    TempDir dir;
    const std::string good = dir.write("good.fcd", formulaText("Diff,11", 2));
    const std::string report = formulaLoadReport(good, loadFormulaFile(good));
    EXPECT_NE(report.find("'" + good + "' を読み込みました"), std::string::npos) << report;
    EXPECT_NE(report.find("一次微分、切片 1.5、項 2"), std::string::npos) << report;

    const std::string shortFile = dir.write("short.fcd", "a\r\nb\r\n");
    EXPECT_NE(formulaLoadReport(shortFile, loadFormulaFile(shortFile)).find("12 行以下"), std::string::npos);
    const std::string missing = dir.file("none.fcd");
    EXPECT_NE(formulaLoadReport(missing, loadFormulaFile(missing)).find("を読めません"), std::string::npos);

    // A used line too short: the fields are emptied up to there (no intercept, no term).
    std::string noBase = formulaText("Diff,11", 2);
    noBase.replace(noBase.find("Base,1.5"), 8, "Base,,");
    const std::string failed = dir.write("nobase.fcd", noBase);
    const FormulaLoad noBaseLoad = loadFormulaFile(failed);
    EXPECT_EQ(noBaseLoad.status, FormulaLoad::Status::Failed);
    EXPECT_EQ(formulaShape(noBaseLoad.formula(true)), FormulaShape::None);
    EXPECT_NE(formulaLoadReport(failed, noBaseLoad).find("12 行目"), std::string::npos);
}
