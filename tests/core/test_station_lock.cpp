// One station per machine: the lock refuses a second holder, whoever it is,
// and is free again as soon as its holder is gone, however it went.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "core/StationLock.h"
#include "support/TempDir.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// Each test its own lock name, so that a station or another test run on
// this machine is neither disturbed nor in the way.
std::string lockName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string name = std::string("TavriloTest.") + info->test_suite_name() + "." + info->name() + "." +
                       std::to_string(now);
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests
    return name;
}

}  // namespace

TEST(StationLock, SecondHolderIsRefusedUntilTheFirstIsGone) {
    TempDir dir;
    const std::string name = lockName();
    {
        StationLock first(name, dir.path());
        ASSERT_TRUE(first.held());
        StationLock second(name, dir.path());
        EXPECT_FALSE(second.held());
    }
    StationLock again(name, dir.path());
    EXPECT_TRUE(again.held());
}

#ifndef _WIN32

TEST(StationLock, FolderIsTheMachinesWhateverTheUsersTemporaryFolder) {
    TempDir a, b;
    const char* saved = std::getenv("TMPDIR");
    const std::string before = saved ? saved : "";
    setenv("TMPDIR", a.path().c_str(), 1);
    const auto withA = machineLockFolder();
    setenv("TMPDIR", b.path().c_str(), 1);
    const auto withB = machineLockFolder();
    if (saved)
        setenv("TMPDIR", before.c_str(), 1);
    else
        unsetenv("TMPDIR");

    EXPECT_EQ(withA, withB);
    EXPECT_NE(withA, a.path());
    EXPECT_TRUE(withA == "/run/lock" || withA == "/var/lock" || withA == "/tmp") << withA;
}

// A station in another process, as a second start or a second user's would be.
struct OtherProcessCase {
    const char* name;
    bool killed;  // the holder crashes instead of ending
};
void PrintTo(const OtherProcessCase& c, std::ostream* os) { *os << c.name; }

class StationLockAcrossProcesses : public ::testing::TestWithParam<OtherProcessCase> {};

TEST_P(StationLockAcrossProcesses, HolderRefusesOthersAndLeavesNothingBehind) {
    TempDir dir;
    const std::string name = lockName();
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StationLock lock(name, dir.path());
        const char held = lock.held() ? '1' : '0';
        (void)!write(toParent[1], &held, 1);
        char go = 0;
        (void)!read(toChild[0], &go, 1);  // the parent has tried its luck
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(toParent[0], &held, 1), 1);
    ASSERT_EQ(held, '1');
    {
        StationLock mine(name, dir.path());
        EXPECT_FALSE(mine.held());
    }
    if (GetParam().killed)
        kill(child, SIGKILL);
    else
        (void)!write(toChild[1], "g", 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);

    StationLock after(name, dir.path());
    EXPECT_TRUE(after.held());
}

INSTANTIATE_TEST_SUITE_P(Table, StationLockAcrossProcesses,
                         ::testing::Values(OtherProcessCase{"Ended", false},
                                           OtherProcessCase{"Crashed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

#endif
