#include <gtest/gtest.h>

#include <sstream>

#include "files/TextEncoding.h"
#include "support/TempDir.h"
#include "tools/Reprocessing.h"

using namespace Lumedra;
using Lumedra::test::TempDir;

namespace {

constexpr int kChannels = 16;
const std::string kLeadCells = ",0.0000,0,0,0,0,0,0,0,0,0,0,";  // cells 4 to 14 after the letter

std::string row(const std::string& cell2, const std::vector<int>& counts) {
    std::string r = "9," + cell2 + ",-" + kLeadCells;
    for (std::size_t i = 0; i < counts.size(); ++i) r += (i ? "," : "") + std::to_string(counts[i]);
    return r + "\r\n";
}

std::string header(double first, double second) {
    std::ostringstream line;
    line << "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,," << first << "," << second;
    for (int i = 2; i < kChannels; ++i)
        line << "," << first + 50 * i;  // not linear: only the first two count
    return line.str() + "\r\n";
}

std::vector<int> flat(int v) { return std::vector<int>(kChannels, v); }

// Absorbance 0 below channel 5 and 2 from there on: with smoothing 1 channel
// and segment 1 channel the first difference at channel 5 is 2.
std::vector<int> step() {
    auto v = flat(1000);
    for (int i = 5; i < kChannels; ++i) v[i] = 10;
    return v;
}

struct Reprocess : ::testing::Test {
    TempDir dir;
    std::string out = dir.file("out");
    std::ostringstream stdOut, stdErr;

    void SetUp() override {
        dir.write("white.csv", header(600, 601) + row(" ", flat(1000)));
        dir.write("dark.csv", header(600, 601) + row(" ", flat(0)));
        dir.write("f.fcd", "0\n1\n2\n3\n4\nDiff,11\n6\n7\n8\n9\nBase,1.5\nC1,5,605\nC2,0,600\n");
        writeSettings("");
    }
    void writeSettings(const std::string& extra, const std::string& channels = "16") {
        dir.write("Tavrilo.ini", "[DB_INFO]\r\nDB_WHITE_FILE=" + dir.file("white.csv") + "\r\nDB_DARK_FILE=" +
                                     dir.file("dark.csv") + "\r\nDB_CALC_FILE=" + dir.file("f.fcd") +
                                     "\r\n[DB_DATA]\r\nDATA026=" + channels +
                                     "\r\nDATA016=2\r\nDATA017=2.0\r\nDATA013=1\r\n"
                                     "DATA030=10\r\nDATA031=20\r\n" +
                                     extra);
    }
    int run(std::vector<std::string> args) {
        stdOut.str("");
        stdErr.str("");
        return runReprocess(args, dir.path().string(), {2024, 1, 2, 3, 4, 5}, stdOut, stdErr);
    }
    std::string output(const std::string& prefix) const {
        return cp932ToUtf8(TempDir::read((std::filesystem::path(out) / (prefix + "X.csv")).string()));
    }
};

}  // namespace

TEST_F(Reprocess, EveryRowIsEvaluatedAgainIntoOneNewSet) {
    const auto s1 =
        dir.write("S1.csv", header(600, 601) + row("BC1", flat(100)) + "\r\n" + row("BC2", step()));
    const auto s2 = dir.write("S2.csv", header(700, 701) + row("BC3", step()) + row("BC4", step()));
    ASSERT_EQ(run({"--out", out, "--name", "X.csv", s1, s2}), 0) << stdErr.str();
    EXPECT_EQ(stdOut.str(), s1 + ": 2 rows\n" + s2 + ": 2 rows\n");

    const std::string c = output("C");
    EXPECT_EQ(c.substr(0, c.find("\r\n")),
              "Tavrilo,2024/01/02 3:04:05,一次微分,スムージング：,2,セグメント：,2.0,");
    EXPECT_NE(c.find("\r\n係数(1)：,5,波長(1)：,605,\r\n"), std::string::npos);
    const std::string zeros2 = "0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\r\n";
    EXPECT_NE(c.find("\r\n\r\n1,BC1,A,1.50," + zeros2 + "2,BC2,B,11.50," + zeros2), std::string::npos);
    // The second file's axis (from 700) puts 605 nm far below its range: the
    // formula error is reported once, not once per row, and gives 0.
    EXPECT_TRUE(c.ends_with("3,BC3,A,0.00," + zeros2 + "4,BC4,A,0.00," + zeros2));
    const std::string err = stdErr.str();
    EXPECT_EQ(err.find("検量式の入力に間違いがあります。"), err.rfind("検量式の入力に間違いがあります。"));
    EXPECT_NE(err.find("検量式の入力に間違いがあります。"), std::string::npos);

    const std::string s = output("S");
    EXPECT_TRUE(
        s.starts_with("Tavrilo,2024/01/02 3:04:05,\r\n,,,,,,,,,,,,,,600,601,602,603,"));  // first file's axis
    EXPECT_NE(s.find("\r\n1,BC1,A,1.5000,0.0000,"), std::string::npos);
    EXPECT_TRUE(s.ends_with(",10,10,10\r\n"));
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 6);  // two header lines, four rows
    const std::string d1 = output("D1_");
    EXPECT_NE(d1.find("\r\n2,BC2,B,11.5000,0.0000,"), std::string::npos);
    EXPECT_NE(d1.find(",0,0,0,0,2,0,0,"), std::string::npos);  // the step at channel 5
}

TEST_F(Reprocess, StopsAFileAtItsFirstMalformedRowAndGoesOnWithTheNext) {
    const auto bad = dir.write(
        "S1.csv", header(600, 601) + row("a", flat(100)) + "9, ,-,0,1.5,2\r\n" + row("b", flat(100)));
    const auto good = dir.write("S2.csv", header(600, 601) + row("c", flat(100)));
    const auto missing = dir.file("none.csv");
    EXPECT_EQ(run({"--out", out, "--name", "X.csv", bad, missing, good}), 1);
    const std::string text = stdOut.str();
    EXPECT_NE(text.find(bad + ": 1 rows (stopped: '" + bad + "' 4 行目"), std::string::npos) << text;
    EXPECT_NE(text.find(missing + ": 0 rows (not read: "), std::string::npos) << text;
    EXPECT_NE(text.find(good + ": 1 rows\n"), std::string::npos) << text;
    EXPECT_NE(output("C").find("\r\n2,c,A,"), std::string::npos);  // the counter runs on across files
}

TEST_F(Reprocess, OptionsOverrideTheSettingsPathsAndReferencesLoadAsAtStartUp) {
    const auto s1 = dir.write("S1.csv", header(600, 601) + row("a", step()));
    // No dark reference: like the station, every estimate is 0 and the spectra stay 0.
    EXPECT_EQ(run({"--dark", dir.file("none.csv"), "--out", out, "--name", "X.csv", s1}), 0);
    EXPECT_NE(stdErr.str().find("none.csv"), std::string::npos);
    EXPECT_NE(output("C").find("\r\n1,a,A,0.00,"), std::string::npos);
    EXPECT_TRUE(output("A").ends_with(",0,0,0\r\n"));

    // A formula file that loads selects its own derivative.
    dir.write("g.fcd", "0\n1\n2\n3\n4\nDiff,22\n6\n7\n8\n9\nBase,3\nC1,0,605\nC2,0,600\n");
    ASSERT_EQ(run({"--formula", dir.file("g.fcd"), "--out", out, "--name", "Y.csv", s1}), 0);
    const std::string c = cp932ToUtf8(TempDir::read(out + "/CY.csv"));
    EXPECT_TRUE(c.starts_with("Tavrilo,2024/01/02 3:04:05,二次微分,"));
    EXPECT_NE(c.find("\r\n1,a,A,3.00,"), std::string::npos);
}

TEST_F(Reprocess, UsageAndSettingsErrorsExitWithTwo) {
    const auto s1 = dir.write("S1.csv", header(600, 601) + row("a", step()));
    EXPECT_EQ(run({s1}), 2);
    EXPECT_NE(stdErr.str().find("--out"), std::string::npos);
    EXPECT_EQ(run({"--out", out}), 2);
    EXPECT_EQ(run({"--bogus", "1", "--out", out, s1}), 2);
    EXPECT_EQ(run({"--out"}), 2);
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(stdOut.str().find("usage: tavrilo-reprocess"), std::string::npos);

    writeSettings("DATA012=true\r\nDATA027=abc\r\n");
    EXPECT_EQ(run({"--out", out, s1}), 2);
    EXPECT_NE(stdErr.str().find("numbers: 012 027"), std::string::npos) << stdErr.str();
    writeSettings("", "1");
    EXPECT_EQ(run({"--out", out, s1}), 2);
    EXPECT_NE(stdErr.str().find("026"), std::string::npos);
    EXPECT_EQ(run({"--settings", dir.file("none.ini"), "--out", out, s1}), 2);
    EXPECT_FALSE(std::filesystem::exists(out));  // nothing written on any of these
}
