// The check before the window system starts: a program folder without Qt's
// platform plugin, or with a damaged one, is named in one line.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/PlatformPluginCheck.h"
#include "support/TempDir.h"
#include "windows/WindowsTestSupport.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// Each test starts with an existing but empty platforms folder under a Japanese path and with
// QT_QPA_PLATFORM cleared. The variable belongs to the whole process, so it is cleared again
// afterwards, or the last test's value would reach later tests.
struct PlatformPlugin : ::testing::Test {
    TempDir dir;
    const std::filesystem::path folder = dir.path() / L"ステーション";
    void SetUp() override {
        std::filesystem::create_directories(folder / "platforms");
        _putenv("QT_QPA_PLATFORM=");
    }
    void TearDown() override { _putenv("QT_QPA_PLATFORM="); }
    void put(const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the check opens the file.
        std::ofstream(folder / "platforms" / "qwindows.dll", std::ios::binary) << bytes;
    }
};

TEST_F(PlatformPlugin, MissingPluginIsNamedWithItsFolder) {
    const auto problem = platformPluginProblem(folder);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->find('\n'), std::string::npos);
    EXPECT_NE(problem->find("platforms\\qwindows.dll がありません"), std::string::npos) << *problem;
    EXPECT_NE(problem->find(utf8Of(folder.filename())), std::string::npos) << *problem;
}

TEST_F(PlatformPlugin, DamagedOrForeignFilesAreRefusedWithoutRunningThem) {
    for (const std::string& bytes :
         {std::string(), std::string("MZ not really a library"), std::string(4096, '\xCC')}) {
        put(bytes);
        const auto problem = platformPluginProblem(folder);
        ASSERT_TRUE(problem) << bytes.size() << " bytes";
        EXPECT_NE(problem->find("読み込めません"), std::string::npos) << *problem;
    }
}

TEST_F(PlatformPlugin, ADllInPlaceIsAccepted) {
    // The double is no Qt plugin and still passes: the check asks for a library that loads, not
    // for one Qt can use.
    std::filesystem::copy_file(programFolder() / "rcu1a.dll", folder / "platforms" / "qwindows.dll");
    EXPECT_FALSE(platformPluginProblem(folder)) << *platformPluginProblem(folder);
}

TEST_F(PlatformPlugin, AnotherPlatformAskedForNeedsNoWindowsPlugin) {
    _putenv("QT_QPA_PLATFORM=offscreen");
    EXPECT_FALSE(platformPluginProblem(folder));
    // Options after the colon leave the platform name as windows, so the still empty folder is a
    // problem again.
    _putenv("QT_QPA_PLATFORM=windows:fontengine=freetype");
    EXPECT_TRUE(platformPluginProblem(folder));
}

}  // namespace
