// The tool's settings file as an editor may save it, and a system without
// the CP932 table the data files need.
#include <gtest/gtest.h>

#include <sstream>

#include "base/TextEncoding.h"
#include "support/TempDir.h"
#include "support/ToolLanguage.h"
#include "tools/Reprocessing.h"

using namespace Lumedra;
using Lumedra::test::TempDir;

namespace {

constexpr const char* kSettings = "[DB_DATA]\r\nDATA026=4\r\nDATA016=3\r\nDATA017=2.5\r\n";

struct ReprocessSettingsFile : ::testing::Test {
    test::SpeaksLikeATool english;
    TempDir dir;
    std::string out = dir.file("out");
    // In each of the four value columns the sample lies between dark and white, as 10 does between
    // 1 and 100 in the first.
    std::string sFile = dir.write("S1.csv",
                                  "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,,600,601,602,603\r\n"
                                  "1, ,A,0,0,0,0,0,0,0,0,0,0,0,10,20,30,40\r\n");
    std::string white = dir.write("white.csv",
                                  "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,,600,601,602,603\r\n"
                                  "1, ,A,0,0,0,0,0,0,0,0,0,0,0,100,200,300,400\r\n");
    std::string dark = dir.write("dark.csv",
                                 "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,,600,601,602,603\r\n"
                                 "1, ,A,0,0,0,0,0,0,0,0,0,0,0,1,2,3,4\r\n");
    std::string formula =
        dir.write("f.fcd", "0\n1\n2\n3\n4\nDiff,11\n6\n7\n8\n9\nBase,1.5\nC1,5,601\nC2,0,600\n");
    std::ostringstream stdOut, stdErr;

    // The settings go in byte for byte, so a test can choose any encoding or a broken one. The
    // fixed clock makes the output header predictable: {2024, 1, 2, 3, 4, 5} becomes "2024/01/02
    // 3:04:05".
    int run(const std::string& settingsBytes) {
        dir.write("Tavrilo.ini", settingsBytes);
        return runReprocess(
            {"--white", white, "--dark", dark, "--formula", formula, "--out", out, "--name", "X.csv", sFile},
            dir.path().string(), {2024, 1, 2, 3, 4, 5}, stdOut, stdErr);
    }
};

}  // namespace

TEST_F(ReprocessSettingsFile, AUtf16SettingsFileIsReadLikeAnyOther) {
    ASSERT_EQ(run(encodeProfileText(kSettings, TextForm::Utf16LE)), 0) << stdErr.str();
    // The name X.csv gains a leading C here. The file is CP932, so it is converted before the
    // comparison with UTF-8 literals.
    const std::string c = cp932ToUtf8(TempDir::read(out + "/CX.csv"));
    EXPECT_TRUE(c.starts_with("Tavrilo,2024/01/02 3:04:05,一次微分,スムージング：,3,セグメント：,2.5,")) << c;
}

TEST_F(ReprocessSettingsFile, ASettingsFileThatIsNoTextIsAnErrorAndNothingIsWritten) {
    // The byte 0xFF can't occur in UTF-8.
    EXPECT_EQ(run(std::string(kSettings) + "DATA030=\xFF\r\n"), 2);
    EXPECT_NE(stdErr.str().find("line 5"), std::string::npos) << stdErr.str();
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(ReprocessSettingsFile, WithoutACp932TableTheToolStopsBeforeWritingAnything) {
    overrideCp932AvailableForTesting(false);
    const int code = run(kSettings);
    // The override outlasts the run, so it is lifted before the checks and later tests get the
    // normal lookup again.
    overrideCp932AvailableForTesting(std::nullopt);
    EXPECT_EQ(code, 2);
    EXPECT_NE(stdErr.str().find("CP932"), std::string::npos) << stdErr.str();
    EXPECT_FALSE(std::filesystem::exists(out));
}
