/*
 * Tests the calibration builder at two levels. The CalibrationFit tests hand small computed tables
 * straight to the fitting functions, while the Calibrate tests write a synthetic measurement set
 * into a temporary folder, run the whole command in-process and judge it by exit code, report text
 * and output files. Some then load the written formula or pass it to the reprocessing command,
 * which ties the builder's report to what a later evaluation computes. Expected figures come from
 * the plan of the set: its channels, coefficients and noise.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "base/NumberFormat.h"
#include "base/TextEncoding.h"
#include "files/CalibrationFile.h"
#include "processing/CalibrationValidity.h"
#include "support/CalibrationSet.h"
#include "support/TempDir.h"
#include "tools/Calibrating.h"
#include "tools/CalibrationFit.h"
#include "tools/Reprocessing.h"

using namespace Lumedra;
using Lumedra::test::CalibrationSet;
using Lumedra::test::CalibrationSetPlan;
using Lumedra::test::TempDir;
using Lumedra::test::writeCalibrationSet;

namespace {

// Runs the command with a temporary folder as its program folder and keeps its two output streams
// for the checks. The output folder is only named here, not created, because an existing one is
// refused without --force.
struct Calibrate : ::testing::Test {
    TempDir dir;
    std::string out = dir.file("out");
    std::ostringstream stdOut, stdErr;

    int run(std::vector<std::string> args) {
        // Emptied before each run, so the checks after a run see the text of that run alone.
        stdOut.str("");
        stdErr.str("");
        return runCalibrate(args, dir.path().string(), stdOut, stdErr);
    }
    int build(const CalibrationSet& set, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--settings",  set.settings, "--reference",
                                         set.reference, "--out",      out};
        // Extra options go in ahead of the samples file, which stays the last argument.
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(set.samples);
        return run(args);
    }
    bool formulaWritten() const {
        return std::filesystem::exists(std::filesystem::path(out) / "formula.fcd");
    }
    // "label: value" of the report on stdout.
    double figure(const std::string& label) const {
        const std::string text = stdOut.str();
        const auto at = text.find("\n" + label + ": ");
        EXPECT_NE(at, std::string::npos) << label;
        // Skips the label and three more characters: the line break before it, the colon and the
        // blank. Text that is no number becomes NAN, which fails the comparisons made with it.
        const auto from = at + label.size() + 3;
        return parseDouble(text.substr(from, text.find('\n', from) - from)).value_or(NAN);
    }
    // The report's estimate of each sample, as shown.
    std::map<std::string, std::string> reportedEstimates() const {
        std::map<std::string, std::string> estimates;
        std::istringstream lines(stdOut.str());
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("S") && std::count(line.begin(), line.end(), ',') == 5) {
                // A sample row is known by its leading S and its five commas, hence six cells; the
                // first is the key and the third the estimate, kept as text so that rounding can
                // be compared too.
                std::vector<std::string> cells;
                std::istringstream in(line);
                for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
                estimates[cells[0]] = cells[2];
            }
        return estimates;
    }
};

// One processing of columns given sample by sample; every sample its own group.
std::vector<CandidateColumns> columnsOf(const std::vector<std::vector<double>>& d) {
    CandidateColumns c;
    // The first sample sets the number of columns, so the table must not be empty and its rows
    // must be equally long.
    c.values.resize(static_cast<Eigen::Index>(d.size()), static_cast<Eigen::Index>(d[0].size()));
    for (std::size_t s = 0; s < d.size(); ++s)
        for (std::size_t j = 0; j < d[s].size(); ++j)
            c.values(static_cast<Eigen::Index>(s), static_cast<Eigen::Index>(j)) = d[s][j];
    return {c};
}

// With a group for each sample, cross-validation is free to put any sample in any fold.
std::vector<int> ownGroups(std::size_t n) {
    std::vector<int> g(n);
    for (std::size_t i = 0; i < n; ++i) g[i] = static_cast<int>(i);
    return g;
}

// Turns a wavelength text back into a channel index on an axis from 900 to 1700. With 256 channels
// a step is 800 / 256 = 3.125, so "1000" gives 100 / 3.125 = channel 32. The text must be a
// number.
int channelOf(const std::string& wavelength, int channels) {
    const double unit = 800.0 / channels;
    return static_cast<int>((*parseDouble(wavelength) - 900.0) / unit);
}

}  // namespace

TEST(CalibrationFit, FindsTheChannelsAndCoefficientsOfAnExactRelation) {
    std::vector<std::vector<double>> d;
    std::vector<double> y;
    for (int s = 0; s < 12; ++s) {
        std::vector<double> row(40);
        for (int c = 0; c < 40; ++c) row[c] = std::sin(0.7 * s * (c + 1) + c);
        // The target is built from channels 5 and 20 alone with no noise, so the fit has one exact
        // answer to find.
        y.push_back(2.0 + 3.0 * row[5] - 1.0 * row[20]);
        d.push_back(row);
    }
    const CalibrationFit fit = fitCalibration(columnsOf(d), y, ownGroups(y.size()), {});
    ASSERT_TRUE(fit.ok) << fit.error;
    ASSERT_EQ(fit.channels.size(), 2u);
    // Compared as a set, because the order in which the channels were chosen does not matter here.
    std::set<int> chosen(fit.channels.begin(), fit.channels.end());
    EXPECT_EQ(chosen, (std::set<int>{5, 20}));
    EXPECT_NEAR(fit.intercept, 2.0, 1e-9);
    // The coefficients follow the order of the channels, so each is looked up by its channel: 3
    // for channel 5, -1 for channel 20.
    for (std::size_t t = 0; t < 2; ++t)
        EXPECT_NEAR(fit.coefficients[t], fit.channels[t] == 5 ? 3.0 : -1.0, 1e-9);
    // An exact relation also holds for the samples left out, so only rounding error remains.
    EXPECT_LT(fit.rmsecv, 1e-9);
}

TEST(CalibrationFit, RefusesAColumnThatRepeatsAChosenOne) {
    // Channel 1 is channel 0 doubled: once 0 is in, 1 adds nothing and is refused.
    std::vector<std::vector<double>> d;
    std::vector<double> y;
    for (int s = 0; s < 10; ++s) {
        const double a = std::sin(1.3 * s), b = std::cos(2.1 * s);
        d.push_back({a, 2.0 * a, b});
        // The 0.01 term leaves a small remainder that a and b do not explain, so two channels do
        // not make the fit perfect.
        y.push_back(1.0 + a + 0.5 * b + 0.01 * std::sin(5.0 * s));
    }
    const CalibrationFit fit = fitCalibration(columnsOf(d), y, ownGroups(y.size()), {});
    ASSERT_TRUE(fit.ok) << fit.error;
    // One of the two proportional columns plus the independent third one.
    EXPECT_EQ(fit.channels.size(), 2u);
    EXPECT_EQ(fit.collinearRefused, 1);
}

TEST_F(Calibrate, FindsTheTrueWavelengthsAndCoefficientsAndItsCrossValidatedErrorApproachesTheNoise) {
    const CalibrationSetPlan plan;
    const CalibrationSet set = writeCalibrationSet(dir.path(), plan);
    // No --derivative option is passed; the first derivative expected below has to come out of the
    // run itself.
    ASSERT_EQ(build(set), 0) << stdErr.str();

    const FormulaLoad load = loadFormulaFile(out + "/formula.fcd");
    ASSERT_EQ(load.status, FormulaLoad::Status::Loaded) << load.message;
    EXPECT_EQ(load.firstDerivative, true);
    std::map<int, double> found;
    // The fields hold the intercept first, then pairs of coefficient and wavelength: term 0 in
    // fields 1 and 2, term 1 in fields 3 and 4, up to six terms. An empty wavelength ends the
    // list.
    for (int k = 0; k < 6 && !load.fields[2 + 2 * k].empty(); ++k)
        found[channelOf(load.fields[2 + 2 * k], plan.channels)] = *parseDouble(load.fields[1 + 2 * k]);
    // Checked before the loop, so an additional term fails the test as well as a missing one.
    ASSERT_EQ(found.size(), plan.trueChannels.size()) << stdOut.str();
    for (std::size_t t = 0; t < plan.trueChannels.size(); ++t) {
        ASSERT_TRUE(found.contains(plan.trueChannels[t])) << stdOut.str();
        EXPECT_NEAR(found[plan.trueChannels[t]], plan.coefficients[t], 0.05 * std::abs(plan.coefficients[t]));
    }
    EXPECT_NEAR(*parseDouble(load.fields[0]), plan.intercept, 0.5);
    const std::string rmsecv = "RMSECV (2 x 5-fold, the figure that chose the model; optimistic)";
    // Bounded on both sides: an error well below the noise put into the set would be as suspect as
    // one well above it.
    EXPECT_GT(figure(rmsecv), 0.7 * plan.noise);
    EXPECT_LT(figure(rmsecv), 1.3 * plan.noise);
    EXPECT_GT(figure("R2"), 0.99);
    EXPECT_EQ(stdOut.str().find("\nderivative: first difference\n") != std::string::npos, true);
}

TEST_F(Calibrate, ReprocessingWithTheWrittenFormulaReproducesTheReportedEstimates) {
    const CalibrationSet set = writeCalibrationSet(dir.path(), {});
    ASSERT_EQ(build(set, {"--terms", "3"}), 0) << stdErr.str();
    const auto reported = reportedEstimates();
    // Makes sure the report was parsed in full before its estimates serve as the expected values.
    ASSERT_EQ(reported.size(), 60u);

    std::ostringstream reOut, reErr;
    // The settings written beside the formula carry the widths it was built with.
    ASSERT_EQ(runReprocess({"--settings", out + "/Tavrilo.ini", "--formula", out + "/formula.fcd", "--out",
                            dir.file("re"), "--name", "X.csv", set.samples},
                           dir.path().string(), {2024, 1, 2, 3, 4, 5}, reOut, reErr),
              0)
        << reErr.str();
    // The output is CP932 while the reported keys are UTF-8, so it is converted before the keys
    // are compared.
    std::istringstream c(cp932ToUtf8(TempDir::read(dir.file("re") + "/CX.csv")));
    int rows = 0;
    for (std::string line; std::getline(c, line);) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
        // Passes over headers and other lines that carry no reported key in their second cell.
        if (cells.size() < 4 || !reported.contains(cells[1])) continue;
        // Compared as text, so both programs must agree to the last printed digit.
        EXPECT_EQ(cells[3], reported.at(cells[1])) << cells[1];
        ++rows;
    }
    // Without this count a file with no matching rows would pass, as the loop would compare
    // nothing.
    EXPECT_EQ(rows, 60);
}

// The builder flags its validation samples by the rule the re-evaluation
// applies to the formula file it wrote: the same samples, whether the
// figures are the fit's own or the file's texts.
TEST_F(Calibrate, TheFormulaFileCarriesTheRangeOfValidityTheReevaluationFlagsBy) {
    CalibrationSetPlan plan;
    plan.checkSamples = 30;
    const CalibrationSet set = writeCalibrationSet(dir.path(), plan);
    ASSERT_EQ(build(set, {"--validate", set.check, "--derivative", "1", "--repeats", "0"}), 0)
        << stdErr.str();
    std::set<std::string> flaggedByBuilder;
    const std::string text = stdOut.str();
    // "key,reference,estimate,file,row,outside"; an estimate outside the
    // reference range is the builder's own note, not the rule.
    std::istringstream lines(text.substr(text.find("\nvalidation: key,") + 1));
    std::string line;
    // Drops the column header; the rows then run until the first empty line.
    std::getline(lines, line);
    while (std::getline(lines, line) && !line.empty()) {
        const std::string outside = line.substr(line.rfind(',') + 1);
        if (outside.find("term") != std::string::npos || outside.find("leverage") != std::string::npos)
            flaggedByBuilder.insert(line.substr(0, line.find(',')));
    }
    const FormulaLoad load = loadFormulaFile(out + "/formula.fcd");
    const CalibrationValidity& validity = load.provenance.validity;
    // Checked first because the optional leverage below is dereferenced.
    ASSERT_TRUE(validity.leverageKnown());
    EXPECT_EQ(validity.samples, 60);
    // In a least-squares fit with an intercept, the point at the mean of all terms has leverage
    // 1/n, here 1/60 or about 0.0167.
    EXPECT_NEAR(*leverageOf(validity, validity.termMeans), 1.0 / 60, 1e-12);

    std::ostringstream reOut, reErr;
    ASSERT_EQ(runReprocess({"--settings", out + "/Tavrilo.ini", "--formula", out + "/formula.fcd", "--out",
                            dir.file("re"), "--name", "X.csv", set.check},
                           dir.path().string(), {2024, 1, 2, 3, 4, 5}, reOut, reErr),
              0)
        << reErr.str();
    std::set<std::string> flaggedByReevaluation;
    std::istringstream errors(reErr.str());
    for (std::string line; std::getline(errors, line);) {
        const auto at = line.find("' row ");
        ASSERT_NE(at, std::string::npos) << line;
        // The six characters skipped are the closing quote, a blank, the word row and another
        // blank; stoi then reads the number up to the first non-digit.
        const int row = std::stoi(line.substr(at + 6));
        // Rebuilds the sample key from the row number: row 7 gives C007 and row 12 gives C012.
        // This padding holds for rows below 100, and the set has 30.
        flaggedByReevaluation.insert("C" + std::string(row < 10 ? "00" : "0") + std::to_string(row));
    }
    // Two empty sets would also be equal, so at least one sample has to be flagged for the
    // comparison to mean something.
    EXPECT_FALSE(flaggedByBuilder.empty());
    EXPECT_EQ(flaggedByReevaluation, flaggedByBuilder);
    EXPECT_NE(
        reOut.str().find(", " + std::to_string(flaggedByBuilder.size()) + " outside the range of validity"),
        std::string::npos)
        << reOut.str();
}

TEST_F(Calibrate, ValidationFilesGiveAnIndependentErrorAndThePicturesAndPageAreWritten) {
    CalibrationSetPlan plan;
    plan.checkSamples = 30;
    const CalibrationSet set = writeCalibrationSet(dir.path(), plan);
    ASSERT_EQ(build(set, {"--validate", set.check, "--derivative", "1"}), 0) << stdErr.str();
    EXPECT_EQ(figure("validation samples"), 30);
    // These samples took no part in the fit, so the limit is looser than the 1.3 times the noise
    // allowed for the cross-validated error.
    EXPECT_LT(figure("RMSEP"), 1.5 * plan.noise);
    const std::string page = TempDir::read(out + "/report.html");
    EXPECT_NE(page.find("<tr><th>RMSEP</th>"), std::string::npos);
    // The key of the last of the 30 validation samples, which shows that the page lists them to
    // the end.
    EXPECT_NE(page.find("C030"), std::string::npos);
    for (const char* picture : {"/estimates.png", "/spectrum.png"}) {
        const QImage image(QString::fromStdString(out + picture));
        EXPECT_EQ(image.size(), QSize(640, 480)) << picture;
    }
}

TEST_F(Calibrate, ReferenceFileRowsWithoutValuesAndKeysWithoutRowsAreReported) {
    const CalibrationSet set = writeCalibrationSet(dir.path(), {});
    std::string ref = TempDir::read(set.reference);
    // Replaces the whole S002 line, up to its line break, with a key padded by blanks and an empty
    // value. The key must still be recognised for the row to be reported as lacking a value.
    ref.replace(ref.find("S002,"), ref.find("\r\n", ref.find("S002,")) - ref.find("S002,"), " S002 , ");
    // A key that no sample carries, again padded with blanks, and not ASCII, so that the decoding
    // of the file is tested too.
    ref += "\r\n  標準 1 , 12.5 \r\n";
    dir.write("ref.csv", utf8ToCp932(ref));  // as a spreadsheet on a Japanese system exports it
    ASSERT_EQ(build(set), 0) << stdErr.str();
    // Of the 60 samples only S002 loses its reference value, which leaves 59.
    EXPECT_EQ(figure("samples used"), 59);
    EXPECT_EQ(figure("rows left out (no reference value)"), 1);
    EXPECT_NE(stdOut.str().find("\nS002," + set.samples + ",2\n"), std::string::npos) << stdOut.str();
    EXPECT_NE(stdOut.str().find("\n標準 1,63\n"), std::string::npos) << stdOut.str();
}

TEST_F(Calibrate, BadInputIsRefusedWithAMessageAndNoFormula) {
    // One kind of bad input. prepare damages a good set inside the case's folder and returns the
    // sample files to pass; message is a part of the expected error text. Exit code 1 stands for
    // data that cannot be used, 2 for a run that lacks what it needs to start.
    struct Case {
        const char* name;
        int samples;
        std::function<std::vector<std::string>(const CalibrationSet&, const TempDir&)> prepare;
        const char* message;
        int exitCode;
    };
    const auto plain = [](const CalibrationSet& set, const TempDir&) {
        return std::vector<std::string>{set.samples};
    };
    const std::vector<Case> cases = {
        {"no samples", 0, plain, "no samples", 1},
        {"fewer samples than terms + 2", 7, plain,
         "7 samples with reference values are too few for up to 6 terms", 1},
        {"all reference values equal", 20,
         [](const CalibrationSet& set, const TempDir& d) {
             std::string ref = "key,value\n";
             // Pads the numbers to match the keys of the set, S001 to S020, so that the equal
             // values are the only fault.
             for (int k = 1; k <= 20; ++k)
                 ref += "S" + std::string(k < 10 ? "00" : "0") + formatInt(k) + ",5\n";
             d.write("ref.csv", ref);
             return std::vector<std::string>{set.samples};
         },
         "every reference value is 5", 1},
        {"keys that match nothing", 20,
         [](const CalibrationSet& set, const TempDir& d) {
             d.write("ref.csv", "X1,1\nX2,2\n");
             return std::vector<std::string>{set.samples};
         },
         "no S row matches a key", 1},
        {"a value that is not a number", 20,
         [](const CalibrationSet& set, const TempDir& d) {
             d.write("ref.csv", "key,value\nS001,1\n\nS002, x1 \n");
             return std::vector<std::string>{set.samples};
         },
         "ref.csv:4: the value 'x1' is not a number", 1},
        {"S files with different axes", 20,
         [](const CalibrationSet& set, const TempDir& d) {
             std::string other = TempDir::read(set.samples);
             // Swaps six characters for six, so only the start of the axis changes and the rest of
             // the file stays as it was.
             other.replace(other.find(",,900,"), 6, ",,901,");
             return std::vector<std::string>{set.samples, d.write("other.csv", other)};
         },
         "differs from the set's", 1},
        {"measurement numbers with two files", 20,
         [](const CalibrationSet& set, const TempDir& d) {
             std::string text = TempDir::read(set.samples);
             // Blanks each barcode: the five characters of ",S001" become a comma and a blank. The
             // search can restart from the beginning because the replacement no longer contains
             // the pattern, so the loop ends.
             for (std::size_t at = text.find(",S0"); at != std::string::npos; at = text.find(",S0"))
                 text.replace(at, 5, ", ");
             return std::vector<std::string>{d.write("numbers.csv", text), set.samples};
         },
         "measurement numbers name samples only when a single S file is given", 1},
        {"a derivative constant everywhere", 20,
         [](const CalibrationSet& set, const TempDir& d) {
             std::string ini = TempDir::read(set.settings);
             // The only change to an otherwise good set, so the refusal can be traced to this
             // setting.
             ini.replace(ini.find("DATA017=10"), 10, "DATA017=0");
             d.write("Tavrilo.ini", ini);
             return std::vector<std::string>{set.samples};
         },
         "the same for every sample on every channel", 1},
        {"a missing reference spectrum", 20,
         [](const CalibrationSet& set, const TempDir& d) {
             std::filesystem::remove(d.file("dark.csv"));
             return std::vector<std::string>{set.samples};
         },
         "the white and dark references are needed", 2},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps the damage done by one from reaching the next. The
        // output folder is shared, which works as long as no case gets as far as writing there.
        TempDir caseDir;
        CalibrationSetPlan plan;
        plan.samples = c.samples;
        const CalibrationSet set = writeCalibrationSet(caseDir.path(), plan);
        std::vector<std::string> args = {"--settings",  set.settings, "--reference",
                                         set.reference, "--out",      out};
        for (const std::string& file : c.prepare(set, caseDir)) args.push_back(file);
        EXPECT_EQ(run(args), c.exitCode) << c.name << "\n" << stdErr.str();
        EXPECT_NE(stdErr.str().find(c.message), std::string::npos) << c.name << "\n" << stdErr.str();
        EXPECT_FALSE(formulaWritten()) << c.name;
    }
}

TEST_F(Calibrate, UsageErrorsExitWithTwoAndHelpShowsTheCommand) {
    const CalibrationSet set = writeCalibrationSet(dir.path(), {});
    // In order: no output folder, no reference file, no samples, too many terms, an unknown
    // derivative and a settings file that does not exist.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--reference", set.reference, set.samples},
             {"--out", out, set.samples},
             {"--reference", set.reference, "--out", out},
             {"--reference", set.reference, "--out", out, "--terms", "7", set.samples},
             {"--reference", set.reference, "--out", out, "--derivative", "3", set.samples},
             {"--settings", dir.file("none.ini"), "--reference", set.reference, "--out", out, set.samples}}) {
        EXPECT_EQ(run(args), 2) << args[0] << " " << args[1];
        EXPECT_FALSE(stdErr.str().empty());
    }
    // run() clears the streams, so this text belongs to the last entry of the list above; the
    // missing settings file has to stay last.
    EXPECT_NE(stdErr.str().find("settings file '" + dir.file("none.ini") + "' not found"), std::string::npos);
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(stdOut.str().find("usage: tavrilo-calibrate"), std::string::npos);
    EXPECT_FALSE(formulaWritten());
}

TEST(CalibrationFit, ExactlyTwoTermsFindsThePairThatExplainsTogetherWhatNeitherDoesAlone) {
    // y = a + b; channel 3 follows y closely on its own, channels 1 and 2
    // carry a large shared disturbance that only their sum cancels.
    std::vector<std::vector<double>> d;
    std::vector<double> y;
    for (int s = 0; s < 30; ++s) {
        const double a = std::sin(1.1 * s), b = std::cos(0.37 * s * s), e = 3.0 * std::sin(2.3 * s + 1.0);
        y.push_back(a + b);
        // Channels 1 and 2 add up to (a + e) + (b - e) = a + b, which is y itself. Channels 0 and
        // 4 are unrelated fillers.
        d.push_back({std::sin(5.1 * s), a + e, b - e, a + b + 0.2 * std::sin(7.7 * s), std::cos(3.3 * s)});
    }
    FitOptions options;
    options.maxTerms = 2;
    // Asks for the best pair as such. A search that only added the best single channel at each
    // step could start with channel 3 and miss it.
    options.exactTerms = true;
    const CalibrationFit fit = fitCalibration(columnsOf(d), y, ownGroups(y.size()), options);
    ASSERT_TRUE(fit.ok) << fit.error;
    EXPECT_EQ(std::set<int>(fit.channels.begin(), fit.channels.end()), (std::set<int>{1, 2}));
    // The pair reproduces y exactly, whereas channel 3 alone keeps its 0.2 disturbance.
    EXPECT_LT(fit.rmsecv, 1e-9);
}

TEST(CalibrationFit, FoldsKeepEveryGroupTogether) {
    // Fifteen samples in ten groups of one to three, so that folds of whole groups cannot all be
    // cut at regular sample positions.
    const std::vector<int> groups = {0, 0, 1, 2, 2, 2, 3, 4, 5, 5, 6, 7, 8, 9, 9};
    for (unsigned seed = 1; seed < 20; ++seed) {
        const std::vector<int> fold = groupFolds(groups, 5, seed);
        std::map<int, int> foldOfGroup;
        std::set<int> used;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // emplace keeps an existing entry, so the first sample of a group fixes the fold and
            // later ones are compared with it.
            const auto [at, fresh] = foldOfGroup.emplace(groups[i], fold[i]);
            EXPECT_EQ(at->second, fold[i]) << "group " << groups[i] << " split, seed " << seed;
            used.insert(fold[i]);
        }
        // Guards against a split that keeps groups together by leaving a fold empty.
        EXPECT_EQ(used.size(), 5u);
    }
}

TEST_F(Calibrate, TermsGivesExactlyThatManyAndTheDoubleCrossValidationGivesAnHonestFigure) {
    const CalibrationSetPlan plan;
    const CalibrationSet set = writeCalibrationSet(dir.path(), plan);
    ASSERT_EQ(build(set, {"--terms", "4", "--repeats", "2"}), 0) << stdErr.str();
    EXPECT_EQ(figure("terms"), 4);
    // The label itself carries the count given with --repeats, so 2 has to appear in it for the
    // figure to be found.
    const double expected = figure("expected RMSEP (double cross-validation, 2 x 5-fold outer)");
    EXPECT_GT(expected, 0.7 * plan.noise);
    // The upper limit is wider than for the figure that chose the model, since this one also bears
    // the cost of choosing.
    EXPECT_LT(expected, 2.0 * plan.noise);
}

TEST_F(Calibrate, FormulaHeaderAndSettingsFileCarryTheChosenProcessingAndRangeOfValidity) {
    const CalibrationSet set = writeCalibrationSet(dir.path(), {});
    ASSERT_EQ(build(set, {"--widths", "10/10,20/10", "--derivative", "1", "--repeats", "0"}), 0)
        << stdErr.str();
    const FormulaLoad load = loadFormulaFile(out + "/formula.fcd");
    ASSERT_EQ(load.status, FormulaLoad::Status::Loaded) << load.message;
    std::map<std::string, std::vector<std::string>> header;
    std::istringstream lines(TempDir::read(out + "/formula.fcd"));
    for (std::string line; std::getline(lines, line);) {
        // getline stops at the line feed and leaves the carriage return, which would otherwise
        // stick to the last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
        header[cells[0]] = std::vector<std::string>(cells.begin() + 1, cells.end());
    }
    EXPECT_EQ(header["Smoothing"], std::vector<std::string>{"10"});
    EXPECT_EQ(header["Segment"], std::vector<std::string>{"10"});
    // The step follows from the other figures: (1700 - 900) / 256 channels = 3.125.
    EXPECT_EQ(header["Axis"], (std::vector<std::string>{"900", "1700", "3.125"}));
    EXPECT_EQ(header["Channels"], std::vector<std::string>{"256"});
    EXPECT_EQ(header["Derivative"], (std::vector<std::string>{"11", "first"}));
    // A lower and an upper bound for each of three terms make six values.
    EXPECT_EQ(header["TermRanges"].size(), 6u);
    EXPECT_EQ(header["ReferenceRange"].size(), 2u);
    // Three times the average leverage: three terms and the intercept give 4 parameters over 60
    // samples, so 3 * 4 / 60 = 0.2.
    EXPECT_NEAR(*parseDouble(header["LeverageLimit"][0]), 3.0 * 4 / 60, 1e-12);
    const std::string ini = TempDir::read(out + "/Tavrilo.ini");
    EXPECT_NE(ini.find("DATA016=10"), std::string::npos) << ini;
    EXPECT_NE(ini.find("DATA013=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("DATA026=256"), std::string::npos) << ini;
    for (const char* picture : {"/residuals.png", "/leverage.png", "/absorbance.png"})
        EXPECT_FALSE(QImage(QString::fromStdString(out + picture)).isNull()) << picture;
}

TEST_F(Calibrate, AnExistingOutputFolderIsRefusedUnlessForced) {
    const CalibrationSet set = writeCalibrationSet(dir.path(), {});
    // The folder has to exist before the next line, because opening a file for writing does not
    // create its folder.
    std::filesystem::create_directories(out);
    dir.write("out/old.txt", "kept");
    EXPECT_EQ(build(set, {"--repeats", "0"}), 2);
    EXPECT_NE(stdErr.str().find("exists; give --force"), std::string::npos) << stdErr.str();
    // The refusal must leave the earlier contents untouched.
    EXPECT_TRUE(std::filesystem::exists(out + "/old.txt"));
    EXPECT_FALSE(formulaWritten());
    ASSERT_EQ(build(set, {"--repeats", "0", "--force"}), 0) << stdErr.str();
    EXPECT_TRUE(formulaWritten());
    // Forcing replaces the folder as a whole; files from before are not mixed with the new
    // results.
    EXPECT_FALSE(std::filesystem::exists(out + "/old.txt"));
    EXPECT_FALSE(std::filesystem::exists(out + ".partial"));
}

TEST_F(Calibrate, ASampleMeasuredTwiceIsOneKeyAndStaysInOneFold) {
    const CalibrationSet set = writeCalibrationSet(dir.path(), {});
    std::string text = TempDir::read(set.samples);
    // Rows 1 to 5 measured again at the end under their own barcodes.
    std::string again;
    // Moves past the two header lines, so that at stands on the first sample row.
    std::size_t at = text.find("\r\n") + 2;
    at = text.find("\r\n", at) + 2;
    for (int row = 0; row < 5; ++row) {
        // The line break is included, so the copied rows can be appended as they are.
        const std::size_t end = text.find("\r\n", at) + 2;
        again += text.substr(at, end - at);
        at = end;
    }
    dir.write("samples.csv", text + again);
    ASSERT_EQ(build(set, {"--repeats", "2"}), 0) << stdErr.str();
    // 60 rows plus 5 repeated ones make 65 samples, but the repeats bring no new key.
    EXPECT_EQ(figure("samples used"), 65);
    EXPECT_EQ(figure("distinct keys"), 60);
}

TEST_F(Calibrate, ChoicesThatCannotBeMetAreRefusedWithWhatTheyNeed) {
    // One option, or one set size, that cannot be met. The sample files stay good here; only the
    // arguments or the number of validation samples cause the refusal.
    struct Case {
        const char* name;
        int checkSamples;
        std::vector<std::string> extra;
        const char* message;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"a width list that gives no channel", 0, {"--widths", "0/10"}, "give no smoothing on this axis", 2},
        {"widths wider than the axis", 0, {"--widths", "900/900"}, "the width list gives no channel", 2},
        {"a width list that is no list",
         0,
         {"--widths", "10,10"},
         "--widths takes smoothing/segment pairs",
         2},
        {"too few validation samples", 2, {"--validate", "check"}, "2 validation samples", 1},
    };
    for (const Case& c : cases) {
        TempDir caseDir;
        CalibrationSetPlan plan;
        plan.checkSamples = c.checkSamples;
        const CalibrationSet set = writeCalibrationSet(caseDir.path(), plan);
        std::vector<std::string> args = {"--settings",  set.settings, "--reference",
                                         set.reference, "--out",      out};
        // The word check is a placeholder, as the path of the validation file is known only once
        // the set has been written.
        for (const std::string& e : c.extra) args.push_back(e == "check" ? set.check : e);
        args.push_back(set.samples);
        EXPECT_EQ(run(args), c.exitCode) << c.name << "\n" << stdErr.str();
        EXPECT_NE(stdErr.str().find(c.message), std::string::npos) << c.name << "\n" << stdErr.str();
        EXPECT_FALSE(formulaWritten()) << c.name;
        // Clears whatever a case may have left, since an existing output folder would make the
        // next one fail for a different reason.
        std::filesystem::remove_all(out);
    }
}
