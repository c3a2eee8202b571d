/*
 * Runs the reprocessing tool in process on small made-up files and checks its exit code, its two
 * output streams and the bytes of the set it writes. The fixture lays out references, a formula
 * and a settings file in a fresh folder. Each test then adds sample files, mostly goes through
 * run(), and reads the set back with output() or TempDir::read. Spectra are chosen so that
 * estimates can be worked out by hand: absorbance is log10(white/count) over a zero dark, and the
 * formula gives 1.5 for a flat spectrum and 11.5 for a step. One test drives Reprocessor directly,
 * to give it a sink that refuses one file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "base/TextEncoding.h"
#include "base/Utf8.h"
#include "base/Wording.h"
#include "support/TempDir.h"
#include "support/ToolLanguage.h"
#include "tools/Reprocessing.h"

using namespace Lumedra;
using Lumedra::test::TempDir;

namespace {

// Must agree with the channel count that writeSettings() writes as DATA026 by default; a header
// with more wavelengths than that is refused.
constexpr int kChannels = 16;
// Eleven cells, with a comma at both ends, so it joins directly onto the third cell and the first
// count.
const std::string kLeadCells = ",0.0000,0,0,0,0,0,0,0,0,0,0,";  // cells 4 to 14 after the letter

// Three cells and the eleven of kLeadCells put the first count in cell 15, under the first
// wavelength of header(). With 16 channels a row has 14 + 16 = 30 cells, the number the "too few
// cells" reason names. The leading 9 is a measurement number that must not reach the output, where
// rows are counted afresh from 1.
std::string row(const std::string& cell2, const std::vector<int>& counts) {
    std::string r = "9," + cell2 + ",-" + kLeadCells;
    for (std::size_t i = 0; i < counts.size(); ++i) r += (i ? "," : "") + std::to_string(counts[i]);
    return r + "\r\n";
}

// Two lines: the title with its time, then 14 empty cells and the wavelengths from cell 15 on.
// From the third on they are deliberately off: for 600 and 601 the third reads 700, while the set
// is expected to show 602, so a reader that used them instead of start and step would be caught.
std::string header(double first, double second) {
    std::ostringstream line;
    line << "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,," << first << "," << second;
    for (int i = 2; i < kChannels; ++i)
        line << "," << first + 50 * i;  // not linear: only the first two count
    // The line end is exactly two characters, which lets tests widen a header or row by inserting
    // a cell at size() - 2.
    return line.str() + "\r\n";
}

std::vector<int> flat(int v) { return std::vector<int>(kChannels, v); }

// Absorbance 0 below channel 5 and 2 from there on: with smoothing 1 channel
// and segment 1 channel the first difference at channel 5 is 2.
std::vector<int> step() {
    // Against the white of 1000 and the dark of 0, a count of 10 gives log10(1000/10) = 2 and a
    // count of 1000 gives 0.
    auto v = flat(1000);
    for (int i = 5; i < kChannels; ++i) v[i] = 10;
    return v;
}

// Member order matters: out is built from dir, so dir must be declared before it. The language is
// chosen by the tools' mains, which these tests do not pass through, so the fixture sets English
// itself for the texts compared below.
struct Reprocess : ::testing::Test {
    test::SpeaksLikeATool english;
    TempDir dir;
    std::string out = dir.file("out");
    std::ostringstream stdOut, stdErr;

    // With white 1000 and dark 0 in all channels, absorbance depends on the sample's count alone:
    // flat(100) gives 1 everywhere and so a first difference of 0.
    void SetUp() override {
        dir.write("white.csv", header(600, 601) + row(" ", flat(1000)));
        dir.write("dark.csv", header(600, 601) + row(" ", flat(0)));
        // The bare numbers are filler that keeps Base on the eleventh line and the terms on the
        // two after it. Term 1 reads 605 nm, which is channel 5 on an axis from 600 nm in steps of
        // 1 nm, so step() gives 1.5 + 5 x 2 = 11.5 and a flat spectrum gives 1.5. Term 2 has
        // coefficient 0 and adds nothing.
        dir.write("f.fcd", "0\n1\n2\n3\n4\nDiff,11\n6\n7\n8\n9\nBase,1.5\nC1,5,605\nC2,0,600\n");
        writeSettings("");
    }
    // The extra text lands at the end of the [DB_DATA] section, so it can add further DATA keys
    // but should begin with a section line for anything else. DATA016 is the smoothing width,
    // which some tests find and replace by its exact text "DATA016=2".
    void writeSettings(const std::string& extra, const std::string& channels = "16") {
        dir.write("Tavrilo.ini", "[DB_INFO]\r\nDB_WHITE_FILE=" + dir.file("white.csv") + "\r\nDB_DARK_FILE=" +
                                     dir.file("dark.csv") + "\r\nDB_CALC_FILE=" + dir.file("f.fcd") +
                                     "\r\n[DB_DATA]\r\nDATA026=" + channels +
                                     "\r\nDATA016=2\r\nDATA017=2.0\r\nDATA013=1\r\n"
                                     "DATA030=10\r\nDATA031=20\r\n" +
                                     extra);
    }
    // Both streams are emptied first, so a check after a run sees that run's words only. The time
    // is fixed at 2024/01/02 3:04:05; with the real clock the header lines would differ between
    // runs, and the tests that compare whole files byte for byte would fail.
    int run(std::vector<std::string> args) {
        stdOut.str("");
        stdErr.str("");
        return runReprocess(args, dir.path().string(), {2024, 1, 2, 3, 4, 5}, stdOut, stdErr);
    }
    // Reads from the set named X.csv only; tests that use another name read their files
    // themselves. The files are in CP932 and the literals here in UTF-8, so the text is converted
    // before it is compared.
    std::string output(const std::string& prefix) const {
        return cp932ToUtf8(TempDir::read((std::filesystem::path(out) / (prefix + "X.csv")).string()));
    }
};

}  // namespace

TEST_F(Reprocess, EveryRowIsEvaluatedAgainIntoOneNewSet) {
    // The empty line between the two rows is passed over: it neither ends the file nor counts as a
    // row.
    const auto s1 =
        dir.write("S1.csv", header(600, 601) + row("BC1", flat(100)) + "\r\n" + row("BC2", step()));
    const auto s2 = dir.write("S2.csv", header(600, 601) + row("BC3", step()) + row("BC4", flat(100)));
    ASSERT_EQ(run({"--out", out, "--name", "X.csv", s1, s2}), 0) << stdErr.str();
    EXPECT_EQ(stdOut.str(), s1 + ": 2 rows\n" + s2 + ": 2 rows\n");
    EXPECT_EQ(stdErr.str(), "");

    const std::string c = output("C");
    // The first line of the C file holds the time handed to run(), the derivative, and the
    // smoothing and segment widths spelled as in the settings, "2" and "2.0".
    EXPECT_EQ(c.substr(0, c.find("\r\n")),
              "Tavrilo,2024/01/02 3:04:05,一次微分,スムージング：,2,セグメント：,2.0,");
    EXPECT_NE(c.find("\r\n係数(1)：,5,波長(1)：,605,\r\n"), std::string::npos);
    const std::string zeros2 = "0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\r\n";
    // The measurement number runs on over both files, 1 to 4, whatever the samples had in their
    // first cell. Flat rows give 1.50 with letter A, step rows 1.5 + 5 x 2 = 11.50 with letter B.
    EXPECT_TRUE(c.ends_with("\r\n\r\n1,BC1,A,1.50," + zeros2 + "2,BC2,B,11.50," + zeros2 + "3,BC3,B,11.50," +
                            zeros2 + "4,BC4,A,1.50," + zeros2));

    const std::string s = output("S");
    // The axis is rebuilt from the first wavelength and the step, hence 602 and 603 where the
    // sample file has 700 and 750.
    EXPECT_TRUE(s.starts_with("Tavrilo,2024/01/02 3:04:05,\r\n,,,,,,,,,,,,,,600,601,602,603,"));
    EXPECT_NE(s.find("\r\n1,BC1,A,1.5000,0.0000,"), std::string::npos);
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 6);  // two header lines, four rows
    const std::string d1 = output("D1_");
    EXPECT_NE(d1.find("\r\n2,BC2,B,11.5000,0.0000,"), std::string::npos);
    EXPECT_NE(d1.find(",0,0,0,0,2,0,0,"), std::string::npos);  // the step at channel 5
}

// A row without an estimate is written as the station writes it: letter C,
// the estimate cell empty, and no spectra but its own (empty cells when the
// evaluation never got to them). The run says which rows and why, and ends
// with its own exit code.
TEST_F(Reprocess, RowsWithoutAnEstimateAreListedWrittenAsSuchAndEndTheRunWithThree) {
    // The axis covers 600 to 615 nm, so a term at 500 nm has no channel to read.
    dir.write("far.fcd", "0\n1\n2\n3\n4\nDiff,11\n6\n7\n8\n9\nBase,1.5\nC1,5,500\nC2,0,600\n");
    // The term alone is 1e308 x 2 = 2e308, above the largest double of about 1.8e308, so the
    // estimate overflows although each number in the file can be read.
    dir.write("huge.fcd", "0\n1\n2\n3\n4\nDiff,11\n6\n7\n8\n9\nBase,1e308\nC1,1e308,605\nC2,0,600\n");
    // Two rows that fail for the same reason, so that the message has to name them together as
    // "rows 1-2" and not one by one.
    const std::string stepRows = row("a", step()) + row("b", step());
    const struct {
        std::vector<std::string> options;
        std::string sFileHeader, reason;
        bool spectra;
    } cases[] = {
        {{"--dark", dir.file("none.csv")}, header(600, 601), "no dark reference is loaded", false},
        {{"--white", dir.file("none.csv")}, header(600, 601), "no white reference is loaded", false},
        {{"--settings", dir.file("narrow.ini")},
         header(600, 601),
         "smoothing width 0.2 nm gives 0 channels",
         false},
        {{}, header(600, 600), "wavelength step 0 nm", false},
        {{"--formula", dir.file("far.fcd")},
         header(600, 601),
         "the formula has an error. term 1: wavelength 500 nm",
         true},
        {{"--formula", dir.file("huge.fcd")},
         header(600, 601),
         "the estimate went beyond the range of numbers",
         true},
    };
    writeSettings("");
    const std::string normal = TempDir::read(dir.file("Tavrilo.ini"));
    std::string narrow = normal;
    // The 9 is the length of "DATA016=2"; the settings line must keep that spelling or the find
    // fails.
    narrow.replace(narrow.find("DATA016=2"), 9, "DATA016=0.2");
    dir.write("narrow.ini", narrow);
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto s1 = dir.write("S1.csv", c.sFileHeader + stepRows);
        // A new name for each case: the output folder is shared, and a set that exists is refused
        // with exit code 2 before any row is read.
        const std::string name = std::to_string(++k) + ".csv";
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--out", out, "--name", name, s1});
        EXPECT_EQ(run(args), kExitRowsWithoutEstimate);
        EXPECT_EQ(stdOut.str(), s1 + ": 2 rows\n");
        EXPECT_NE(stdErr.str().find("'" + s1 + "' rows 1-2: no estimate: "), std::string::npos)
            << stdErr.str();
        EXPECT_NE(stdErr.str().find(c.reason), std::string::npos) << stdErr.str();
        const auto file = [&](const std::string& prefix) {
            return cp932ToUtf8(TempDir::read(out + "/" + prefix + name));
        };
        const std::string zeros = "0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\r\n";
        // A row without an estimate still takes its number and its line, so the rows of the set
        // stay in step with those of the sample file.
        EXPECT_TRUE(file("C").ends_with("\r\n\r\n1,a,C,," + zeros + "2,b,C,," + zeros)) << file("C");
        const std::string lead =
            "\r\n2,b,C,,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,";
        EXPECT_TRUE(
            file("S").ends_with(lead + "1000,1000,1000,1000,1000,10,10,10,10,10,10,10,10,10,10,10\r\n"));
        // The A file tells how far the evaluation got. Where only the formula failed, the
        // absorbances 0 and 2 were already there and are written; where references, width or step
        // were missing, the row ends in 15 commas, which make 16 empty cells and keep the row as
        // wide as the others.
        const std::string a = file("A");
        if (c.spectra)
            EXPECT_TRUE(a.ends_with(lead + "0,0,0,0,0,2,2,2,2,2,2,2,2,2,2,2\r\n")) << a;
        else
            EXPECT_TRUE(a.ends_with(lead + std::string(kChannels - 1, ',') + "\r\n")) << a;
        EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 4);
    }
}

// The set has one axis and the settings' channel count: a file that differs
// would put its rows under another file's wavelengths.
TEST_F(Reprocess, AFileWithAnotherAxisOrChannelCountIsRefusedWhole) {
    const auto first = dir.write("S1.csv", header(600, 601) + row("a", step()));
    // The insertion goes before the two characters of the line end and gives the header a 17th
    // wavelength. The row below it keeps its 16 counts, so it is the header alone that gets the
    // file refused.
    std::string wide = header(600, 601);
    wide.insert(wide.size() - 2, ",1400");
    const struct {
        std::string file, mentions;
    } cases[] = {
        {header(700, 701) + row("x", step()), "differs from the set's (600 nm, 1 nm per channel)"},
        {header(600, 602) + row("x", step()), "(600 nm, 2 nm per channel)"},
        {wide + row("x", step()) + "\r\n", "holds 17 channels, settings number 026 says 16"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mentions);
        const auto other = dir.write("S2.csv", c.file);
        const std::string name = std::to_string(++k) + ".csv";
        EXPECT_EQ(run({"--out", out, "--name", name, first, other}), 1);
        EXPECT_NE(stdOut.str().find(other + ": 0 rows (refused: '" + other + "': "), std::string::npos)
            << stdOut.str();
        EXPECT_NE(stdOut.str().find(c.mentions), std::string::npos) << stdOut.str();
        const std::string s = TempDir::read(out + "/S" + name);
        // Two header lines and one row. The refused file leaves nothing behind, although the run
        // had already opened the set with the first file.
        EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 3);  // only the first file's row
    }
    // A set whose only file has more channels than the settings is not made.
    const auto wider = dir.write("S3.csv", wide + row("x", step()));
    EXPECT_EQ(run({"--out", out, "--name", "W.csv", wider}), 1);
    EXPECT_NE(stdErr.str().find("no measurement row was read"), std::string::npos);
}

TEST_F(Reprocess, ARowLongerThanTheSetStopsItsFile) {
    auto longRow = row("x", step());
    longRow.insert(longRow.size() - 2, ",7");
    const auto s1 = dir.write("S1.csv", header(600, 601) + row("a", step()) + longRow + row("b", step()));
    EXPECT_EQ(run({"--out", out, "--name", "X.csv", s1}), 1);
    EXPECT_NE(stdOut.str().find(s1 + ": 1 rows (stopped: '" + s1 +
                                "' line 4: 17 channels, more than settings "
                                "number 026 says (16))"),
              std::string::npos)
        << stdOut.str();
}

TEST_F(Reprocess, ExistingOutputIsRefusedUnlessAppendedToAndAnInputNeverWritten) {
    const auto s1 = dir.write("S1.csv", header(600, 601) + row("a", step()));
    ASSERT_EQ(run({"--out", out, "--name", "X.csv", s1}), 0);
    const std::string before = output("S");
    // Same name and same fixed time as the first run; the refusal must come before any file is
    // touched, so the S file stays as it was and nothing is reported as processed.
    EXPECT_EQ(run({"--out", out, "--name", "X.csv", s1}), 2);  // a second run in the same second
    EXPECT_NE(stdErr.str().find("exists"), std::string::npos);
    EXPECT_EQ(output("S"), before);
    EXPECT_EQ(stdOut.str(), "");

    EXPECT_EQ(run({"--append", "--out", out, "--name", "X.csv", s1}), 0);
    // Appending adds a complete second copy, header lines included, and the measurement number
    // starts at 1 again; that is why the file is exactly its old content twice.
    EXPECT_EQ(output("S"), before + before);

    // The set named so that its S file is the input itself.
    const std::string input = TempDir::read(s1);
    for (const auto& extra : {std::vector<std::string>{}, std::vector<std::string>{"--append"}}) {
        std::vector<std::string> args = extra;
        // "S" and the name "1.csv" in the input's own folder give S1.csv, the sample file itself.
        // The run is refused with and without --append, and before any other file of the set is
        // made, which the missing C1.csv shows.
        args.insert(args.end(), {"--out", dir.path().string(), "--name", "1.csv", s1});
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(TempDir::read(s1), input);
    }
    EXPECT_NE(stdErr.str().find("is the input"), std::string::npos) << stdErr.str();
    EXPECT_FALSE(std::filesystem::exists(dir.file("C1.csv")));
}

TEST_F(Reprocess, AnyNumberOfJobsWritesTheSameBytes) {
    std::string text = header(600, 601);
    for (int r = 0; r < 1500; ++r) {
        // The added r changes one channel that moves with the row, so most rows get spectra of
        // their own and a row swapped or lost between threads shows in the bytes.
        auto v = step();
        v[r % kChannels] += r;
        if (r % 97 == 0) v = flat(0);  // below dark: absorbance 0 throughout
        text += row("r" + std::to_string(r), v);
    }
    const auto s1 = dir.write("S1.csv", text);
    // The short row after 1500 good ones stops the file, and the good row "late" behind it must
    // stay out however many threads are at work. This stop is also why the runs below end with 1.
    const auto s2 = dir.write("S2.csv", text + "9, ,-,0,1.5,2\r\n" + row("late", step()));
    std::vector<std::string> files[3];
    for (int jobs : {1, 2, 3}) {
        const std::string name = std::to_string(jobs) + ".csv";
        EXPECT_EQ(run({"--jobs", std::to_string(jobs), "--out", out, "--name", name, s1, s2}), 1);
        EXPECT_NE(stdOut.str().find(s2 + ": 1500 rows (stopped: "), std::string::npos) << stdOut.str();
        for (const char* prefix : {"S", "A", "D1_", "D2_", "C"})
            files[jobs - 1].push_back(TempDir::read(out + "/" + prefix + name));
    }
    // Runs with 2 and 3 jobs are held against the run with 1, file by file and in the order of the
    // prefixes.
    EXPECT_EQ(files[1], files[0]);
    EXPECT_EQ(files[2], files[0]);
    // Index 4 is the C file, the last prefix. The two files give 1500 rows each, so the last row
    // is number 3000, with the barcode of r = 1499.
    EXPECT_NE(files[0][4].find("\r\n3000,r1499,"), std::string::npos);
}

// A formula file that records its range of validity flags each row outside
// it, in row order whatever the threads: counted on the file's line, listed
// on stderr with what lies outside. The estimates and the exit code stay.
TEST_F(Reprocess, RowsOutsideTheRangeOfValidityAreFlaggedAndKeepTheirEstimates) {
    // One range for term 1 (the formula's zero term 2 has none); about the
    // mean 0 with S^-1 = 0.2 the step's D = 2 has the leverage 0.1 + 0.8.
    dir.write("v.fcd",
              "Tavrilo calibration formula\r\n1\r\n2\r\n3\r\n4\r\nDerivative,11,first\r\n"
              "ReferenceRange,0,10\r\nTermRanges,-0.5,0.5\r\nLeverageLimit,0.5,TermMeans,0,InverseSSP,0.2\r\n"
              "Samples,10\r\nBase,1.5\r\nC1,5,605\r\nC2,0,600\r\n");
    std::string text = header(600, 601);
    // Step rows fall on r = 3, 10, 17, 24, 31 and 38, six in all. Messages count rows from 1,
    // which gives the numbers 4 to 39 expected below.
    for (int r = 0; r < 40; ++r) text += row("r" + std::to_string(r), r % 7 == 3 ? step() : flat(100));
    const auto s1 = dir.write("S1.csv", text);
    ASSERT_EQ(run({"--formula", dir.file("v.fcd"), "--jobs", "2", "--out", out, "--name", "V.csv", s1}), 0);
    EXPECT_EQ(stdOut.str(), s1 + ": 40 rows, 6 outside the range of validity\n");
    std::string expected;
    for (int r : {4, 11, 18, 25, 32, 39})
        expected += "tavrilo-reprocess: '" + s1 + "' row " + std::to_string(r) +
                    ": outside the range of validity, estimate kept: term 1 (605 nm) 2 not in -0.5 to 0.5; "
                    "leverage 0.9 above 0.5\n";
    // Compared whole, so an additional finding would fail the test as well: the step rows'
    // estimate of 11.5 lies above the 10 of ReferenceRange, and no message about that is expected.
    EXPECT_EQ(stdErr.str(), expected);

    // The same rows with a formula that records no range: the same estimates, nothing flagged.
    ASSERT_EQ(run({"--out", out, "--name", "F.csv", s1}), 0);
    EXPECT_EQ(stdOut.str(), s1 + ": 40 rows\n");
    EXPECT_EQ(stdErr.str(), "");
    // Takes the C file from its empty line on, which leaves the rows without the header lines
    // above them.
    const auto rows = [this](const std::string& name) {
        const std::string c = TempDir::read(out + "/C" + name);
        return c.substr(c.find("\r\n\r\n"));
    };
    EXPECT_EQ(rows("V.csv"), rows("F.csv"));
}

namespace {

// Keeps the files in memory, except the A file, which refuses every write.
// Threads write different files at the same time.
class RefusingTheAFile final : public DataFileSink {
public:
    // Only the A file of a set named X.csv is refused, and that before the lock is taken. Other
    // files are kept under the last six characters of their path, as "SX.csv"; D1_X.csv and
    // D2_X.csv both end in "_X.csv" and share one entry, so only the S and C files can be looked
    // up by themselves.
    std::optional<std::string> append(const std::string& path, std::string_view bytes) override {
        if (path.ends_with("AX.csv")) return say(Say::CannotWrite, {path, "No space left on device"});
        const std::lock_guard lock(mutex_);
        files_[path.substr(path.size() - 6)] += bytes;
        return std::nullopt;
    }
    // Takes no lock, so it is for use once the writing is over; a name that was never written
    // throws.
    std::string file(const std::string& name) const { return files_.at(name); }

private:
    // Guards files_, since inserting a new key into a map while another thread uses it is a data
    // race even when the keys differ.
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
};

}  // namespace

TEST_F(Reprocess, AFileThatCannotBeWrittenIsSaidOnceAndTheOthersGetEveryRow) {
    std::string text = header(600, 601);
    for (int r = 0; r < 100; ++r) text += row("r" + std::to_string(r), step());
    const auto s1 = dir.write("S1.csv", text);
    ToolSettings settings;
    // A successful load returns nothing; what it does return is the reason for a failure.
    ASSERT_FALSE(loadToolSettings(dir.file("Tavrilo.ini"), settings));
    for (int jobs : {1, 3}) {
        SCOPED_TRACE(jobs);
        RefusingTheAFile sink;
        std::ostringstream log;
        // The calls follow a fixed order: formula and references first, then the sample file, then
        // finish(), and only after that is the sink read. The case of 3 jobs matters because
        // several threads can meet the refusing file.
        Reprocessor reprocessor(settings, sink, out, "X.csv", "2024/01/02 3:04:05", log, jobs);
        ASSERT_TRUE(reprocessor.loadFormula(dir.file("f.fcd")));
        reprocessor.loadReferences(dir.file("white.csv"), dir.file("dark.csv"));
        // The row count is that of the rows evaluated; the refused A file does not lower it and
        // shows only in the result of finish().
        EXPECT_EQ(reprocessor.processFile(s1).rows, 100);
        EXPECT_FALSE(reprocessor.finish());
        const std::string said = log.str();
        // One line end in the whole log: 100 rows would have gone to the refused file, and the
        // reason is still given once.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("AX.csv' (No space left on device)"), std::string::npos) << said;
        const std::string s = sink.file("SX.csv");
        EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 2 + 100);
        const std::string c = sink.file("CX.csv");
        EXPECT_TRUE(c.ends_with("\r\n100,r99,B,11.50,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\r\n"))
            << c.substr(c.size() - 80);
    }
}

TEST_F(Reprocess, ProgressGoesOnlyWhereItIsAsked) {
    const auto s1 = dir.write("S1.csv", header(600, 601) + row("a", step()) + row("b", step()));
    std::ostringstream progress;
    stdErr.str("");
    // Called directly because run() passes no progress stream.
    ASSERT_EQ(runReprocess({"--out", out, "--name", "X.csv", s1}, dir.path().string(), {2024, 1, 2, 3, 4, 5},
                           stdOut, stdErr, &progress),
              0);
    const std::string shown = progress.str();
    EXPECT_NE(shown.find("files 1/1, rows 2, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" rows/s, "), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with(" left\n")) << shown;
    EXPECT_EQ(stdErr.str(), "");  // without a terminal nothing but messages goes to stderr
}

TEST_F(Reprocess, OnOneTerminalEveryResultLineStartsAtTheLeftNotAfterTheProgressLine) {
    const auto s1 = dir.write("S1.csv", header(600, 601) + row("a", step()) + row("b", step()));
    const auto s2 = dir.write("S2.csv", header(600, 601) + row("c", step()));
    // One stream in all three roles shows the real order of the writes, which separate streams
    // would hide.
    std::ostringstream terminal;  // stdout, stderr and the progress line on one screen
    ASSERT_EQ(runReprocess({"--out", out, "--name", "X.csv", s1, s2}, dir.path().string(),
                           {2024, 1, 2, 3, 4, 5}, terminal, terminal, &terminal),
              0);
    const std::string shown = terminal.str();
    for (const std::string& result : {s1 + ": 2 rows\n", s2 + ": 1 rows\n"}) {
        const auto at = shown.find(result);
        ASSERT_NE(at, std::string::npos) << shown;
        // A result may begin the output, follow a line end, or follow the four characters
        // "\r\x1b[K", which return the cursor to the left edge and erase the progress line from
        // there.
        EXPECT_TRUE(at == 0 || shown[at - 1] == '\n' || shown.compare(at - 4, 4, "\r\x1b[K") == 0) << shown;
    }
    EXPECT_TRUE(shown.ends_with(" left\n")) << shown;
}

TEST_F(Reprocess, StopsAFileAtItsFirstMalformedRowAndGoesOnWithTheNext) {
    const auto bad = dir.write(
        "S1.csv", header(600, 601) + row("a", flat(100)) + "9, ,-,0,1.5,2\r\n" + row("b", flat(100)));
    const auto good = dir.write("S2.csv", header(600, 601) + row("c", flat(100)));
    const auto missing = dir.file("none.csv");
    // A file that stops and a file that cannot be opened stand before the good one; neither may
    // end the run, yet the exit code stays 1 although the last file went through.
    EXPECT_EQ(run({"--out", out, "--name", "X.csv", bad, missing, good}), 1);
    const std::string text = stdOut.str();
    EXPECT_NE(text.find(bad + ": 1 rows (stopped: '" + bad + "' line 4"), std::string::npos) << text;
    EXPECT_NE(text.find(missing + ": 0 rows (not read: "), std::string::npos) << text;
    EXPECT_NE(text.find(good + ": 1 rows\n"), std::string::npos) << text;
    // Row c is number 2 because only one row came before it: the malformed row and the one behind
    // it took no number.
    EXPECT_NE(output("C").find("\r\n2,c,A,"), std::string::npos);  // the counter runs on across files
}

namespace {

bool hasJapanese(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = nextUtf8Char(text, i);
        // The first range takes in CJK punctuation, kana and the common ideographs, the second the
        // full-width and half-width forms, so a full-width colon or bracket left in an English
        // message is found too.
        if ((c.codePoint >= 0x3000 && c.codePoint <= 0x9FFF) ||
            (c.codePoint >= 0xFF00 && c.codePoint <= 0xFFEF))
            return true;
        i += c.length;
    }
    return false;
}

// A file of `size` bytes that takes no room on the disk; false where the
// folder's file system cannot hold one that large. Not used where the test
// of a file larger than memory cannot run (Windows, the sanitizer builds).
[[maybe_unused]] bool sparseFile(const std::string& path, std::uintmax_t size) {
    // The single byte creates the file, which resize_file needs to exist, and the temporary stream
    // closes it at the end of the statement. The size is set afterwards, and the error code keeps
    // a refusal by the file system from throwing.
    std::ofstream(path, std::ios::binary).put('x');
    std::error_code ec;
    std::filesystem::resize_file(path, size, ec);
    return !ec;
}

}  // namespace

// The tool words every reason in English, the readers' and the evaluation's
// included, and names the file, the line or row and what is wrong.
TEST_F(Reprocess, EveryReasonIsSaidInEnglishWithItsFileAndPlace) {
    const std::string s1 = dir.file("S1.csv"), none = dir.file("none.csv"), big = dir.file("big.csv");
    const std::string rows = row("a", step()) + row("b", step());
    // The 14 lead cells are followed by 1, 2 and x, so the bad cell is column 17. The loop fills
    // the row up to 16 counts, so that it cannot fail for being short.
    std::string notWhole = "9,b,-" + kLeadCells + "1,2,x";
    for (int i = 3; i < kChannels; ++i) notWhole += ",4";
    std::string normal = TempDir::read(dir.file("Tavrilo.ini")), narrow = normal;
    narrow.replace(narrow.find("DATA016=2"), 9, "DATA016=0.2");
    dir.write("narrow.ini", narrow);
    dir.write("coef.fcd", "0\n1\n2\n3\n4\nDiff,11\n6\n7\n8\n9\nBase,1.5\nC1,x,605\nC2,0,600\n");
    dir.write("short.fcd", "0\n1\n2\n3\n4\nDiff,11\n6\n7\n8\n9\nBase\nC1,5,605\nC2,0,600\n");
    const struct {
        const char* name;
        std::string sFile;  // its bytes; empty: a file that is not there is given
        std::vector<std::string> options, facts;
    } cases[] = {
        {"short row",
         header(600, 601) + row("a", step()) + "9, ,-,0,1.5,2\r\n",
         {},
         {s1 + ": 1 rows (stopped: '" + s1 + "' line 4: too few cells (6, 30 needed))"}},
        {"cell not a number",
         header(600, 601) + notWhole + "\r\n",
         {},
         {"(stopped: '" + s1 + "' line 3, column 17: 'x' is not a whole number)"}},
        {"wavelength not a number",
         "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,,abc,601\r\n" + rows,
         {},
         {"(not read: '" + s1 + "' line 2, column 15: 'abc' is not a number)"}},
        {"missing file", "", {}, {none + ": 0 rows (not read: cannot open '" + none + "' ("}},
        {"missing white reference",
         header(600, 601) + rows,
         {"--white", none},
         {"cannot open '" + none + "'",
          "'" + s1 + "' rows 1-2: no estimate: no white reference is loaded, so no estimate can be made."}},
        {"width below a channel",
         header(600, 601) + rows,
         {"--settings", dir.file("narrow.ini")},
         {"rows 1-2: no estimate: smoothing width 0.2 nm gives 0 channels, so nothing can be evaluated "
          "(1 channel or more needed)."}},
        {"formula term not a number",
         header(600, 601) + rows,
         {"--formula", dir.file("coef.fcd")},
         {"rows 1-2: no estimate: the formula has an error. term 1: coefficient 'x' is not a number."}},
        {"formula line short",
         header(600, 601) + rows,
         {"--formula", dir.file("short.fcd")},
         {"'" + dir.file("short.fcd") + "' line 11: too few items"}},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(s1);
        if (!c.sFile.empty()) dir.write("S1.csv", c.sFile);
        std::vector<std::string> args = {"--out", out, "--name", std::to_string(++k) + ".csv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.sFile.empty() ? none : s1);
        // The code itself differs from case to case, 1 for a file that stopped or was not read and
        // kExitRowsWithoutEstimate for rows without an estimate, so here it only has to be other
        // than 0.
        EXPECT_NE(run(args), 0);
        const std::string said = stdOut.str() + stdErr.str();
        EXPECT_FALSE(hasJapanese(said)) << said;
        for (const std::string& fact : c.facts) EXPECT_NE(said.find(fact), std::string::npos) << said;
    }
    // A file larger than memory: an 8 TiB file that takes no disk room. Where
    // the allocation would be granted or the sanitizer stops at it, not run.
#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    if (TempDir::read("/proc/sys/vm/overcommit_memory") != "1\n" &&
        sparseFile(big, std::uintmax_t{8} << 40)) {
        // A file too large for memory must end like any other unreadable file, with its reason on
        // its own result line and exit code 1.
        EXPECT_EQ(run({"--out", out, "--name", "B.csv", big}), 1);
        const std::string said = stdOut.str() + stdErr.str();
        EXPECT_FALSE(hasJapanese(said)) << said;
        EXPECT_NE(said.find(big + ": 0 rows (not read: '" + big + "' is too large to read.)"),
                  std::string::npos)
            << said;
    }
#endif
}

TEST_F(Reprocess, OptionsOverrideTheSettingsPathsAndReferencesLoadAsAtStartUp) {
    const auto s1 = dir.write("S1.csv", header(600, 601) + row("a", step()));
    // A formula file that loads selects its own derivative.
    dir.write("g.fcd", "0\n1\n2\n3\n4\nDiff,22\n6\n7\n8\n9\nBase,3\nC1,0,605\nC2,0,600\n");
    // Both coefficients in g.fcd are 0, so the estimate is Base alone, 3.00, whatever the
    // spectrum. What shows the choice of derivative is the header: Diff,22 gives 二次微分 where the
    // fixture's Diff,11 gives 一次微分.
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
    EXPECT_EQ(run({"--jobs", "0", "--out", out, s1}), 2);
    EXPECT_EQ(run({"--jobs", "two", "--out", out, s1}), 2);
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(stdOut.str().find("usage: tavrilo-reprocess"), std::string::npos);

    writeSettings("DATA012=true\r\nDATA027=abc\r\n");
    EXPECT_EQ(run({"--out", out, s1}), 2);
    // Both bad settings are named in one message, so a reader that gave up at the first would fail
    // here.
    EXPECT_NE(stdErr.str().find("numbers: 012 027"), std::string::npos) << stdErr.str();
    // A single channel is refused as a setting, before any sample file is looked at.
    writeSettings("", "1");
    EXPECT_EQ(run({"--out", out, s1}), 2);
    EXPECT_NE(stdErr.str().find("026"), std::string::npos);
    EXPECT_EQ(run({"--settings", dir.file("none.ini"), "--out", out, s1}), 2);
    // A formula that is not there would make every estimate 0.
    writeSettings("");
    dir.write("nobase.fcd", "0\n1\n2\n3\n4\nDiff,11\n6\n7\n8\n9\nBase\nC1,5,605\nC2,0,600\n");
    for (const auto& formula : {dir.file("none.fcd"), dir.file("nobase.fcd")}) {
        EXPECT_EQ(run({"--formula", formula, "--out", out, s1}), 2);
        EXPECT_NE(stdErr.str().find("gives no formula"), std::string::npos) << stdErr.str();
    }
    EXPECT_FALSE(std::filesystem::exists(out));  // nothing written on any of these
}

// A formula file that records the processing it was made for is applied
// only under that processing: another width or axis is refused, naming both
// values, before anything is written, unless asked for all the same.
TEST_F(Reprocess, FormulaMadeForOtherProcessingIsRefusedUnlessAskedFor) {
    const auto s1 = dir.write("S1.csv", header(600, 601) + row("a", step()));
    // The record must be exactly three lines, which is why the cases fill up with bare numbers;
    // one more or less would move Intercept and the terms from the places they hold in f.fcd.
    const auto made = [this](const std::string& record) {
        return dir.write("made.fcd", "Tavrilo calibration formula\n" + record +
                                         "\n4\nDerivative,11,first\n6\n7\n8\n9\nIntercept,1.5\nTerm1,5,605\n"
                                         "Term2,0,600\n");
    };
    const struct {
        const char* name;
        std::string record;
        std::string names;
    } refused[] = {
        {"smoothing", "Smoothing,16\nSegment,2\n2", "Smoothing 16 nm in the formula, 2 nm here"},
        {"segment", "1\nSegment,8\n3", "Segment 8 nm in the formula, 2.0 nm here"},
        {"axis", "1\n2\nAxis,500,520,1", "AxisLower 500 nm in the formula, 600 nm here"},
        {"step", "1\n2\nAxis,600,620,0.5", "AxisStep 0.5 nm in the formula, 1 nm here"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string formula = made(c.record);
        // A folder of its own for each case, so that its absence after the refusal proves that
        // this very run made nothing.
        const std::string outDir = dir.file(std::string("out-") + c.name);
        EXPECT_EQ(run({"--formula", formula, "--out", outDir, s1}), 2);
        EXPECT_NE(stdErr.str().find(c.names), std::string::npos) << stdErr.str();
        EXPECT_NE(stdErr.str().find("--ignore-provenance"), std::string::npos) << stdErr.str();
        EXPECT_FALSE(std::filesystem::exists(outDir));  // nothing written, not even the folder

        // The same formula and folder again with the option added: the check alone stood in the
        // way, and the row is then evaluated as usual.
        EXPECT_EQ(run({"--formula", formula, "--ignore-provenance", "--out", outDir, s1}), 0) << stdErr.str();
        EXPECT_NE(stdOut.str().find(": 1 rows"), std::string::npos);
    }

    // Recorded as it is in force: applied without a word; "2.0" and "2" are one width.
    const std::string agreeing = made("Smoothing,2.0\nSegment,2\nAxis,600,620,1");
    EXPECT_EQ(run({"--formula", agreeing, "--out", out, "--name", "Z.csv", s1}), 0) << stdErr.str();
    EXPECT_EQ(stdErr.str(), "");
}
