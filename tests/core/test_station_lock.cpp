// One station per machine: the lock refuses a second holder, whoever it is,
// is free again as soon as its holder is gone, however it went, and says
// when it could not be checked at all instead of claiming a station runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "core/StationLock.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Lumedra;

namespace {

// Each test its own lock name, so that a station or another test run on
// this machine is neither disturbed nor in the way.
std::string lockName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string name = std::string("TavriloTest.") + info->name() + "." + std::to_string(now);
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests
    return name;
}

}  // namespace

TEST(StationLock, SecondHolderIsRefusedUntilTheFirstIsGone) {
    const std::string name = lockName();
    {
        StationLock first(name);
        ASSERT_TRUE(first.held()) << first.problem();
        StationLock second(name);
        EXPECT_FALSE(second.held());
        EXPECT_EQ(second.state(), StationLock::State::HeldElsewhere);
        EXPECT_TRUE(second.problem().empty());
    }
    StationLock again(name);
    EXPECT_TRUE(again.held());
}

#ifndef _WIN32

namespace {

char stateLetter(const StationLock& lock) {
    switch (lock.state()) {
        case StationLock::State::Held:
            return 'H';
        case StationLock::State::HeldElsewhere:
            return 'E';
        case StationLock::State::Unchecked:
            return 'U';
    }
    return '?';
}

// A child process and two pipes to take turns with it.
struct Child {
    int toParent[2] = {-1, -1}, toChild[2] = {-1, -1};
    pid_t pid = -1;

    Child() {
        if (pipe(toParent) != 0 || pipe(toChild) != 0) return;
        pid = fork();
    }
    ~Child() {
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
            if (fd >= 0) close(fd);
    }
    bool inChild() const { return pid == 0; }
    // Child side.
    void say(char c) { (void)!write(toParent[1], &c, 1); }
    void awaitParent() {
        char c = 0;
        (void)!read(toChild[0], &c, 1);
    }
    // Parent side.
    char hear() {
        char c = 0;
        return read(toParent[0], &c, 1) == 1 ? c : '-';
    }
    void go() { (void)!write(toChild[1], "g", 1); }
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
};

}  // namespace

// A station in another process, as a second start or a second user's would be.
struct OtherProcessCase {
    const char* name;
    bool killed;  // the holder crashes instead of ending
};
void PrintTo(const OtherProcessCase& c, std::ostream* os) { *os << c.name; }

class StationLockAcrossProcesses : public ::testing::TestWithParam<OtherProcessCase> {};

TEST_P(StationLockAcrossProcesses, HolderRefusesOthersAndLeavesNothingBehind) {
    const std::string name = lockName();
    Child child;
    ASSERT_GE(child.pid, 0);
    if (child.inChild()) {
        StationLock lock(name);
        child.say(stateLetter(lock));
        child.awaitParent();  // the parent has tried its luck
        _exit(0);
    }
    ASSERT_EQ(child.hear(), 'H');
    {
        StationLock mine(name);
        EXPECT_EQ(mine.state(), StationLock::State::HeldElsewhere);
    }
    if (GetParam().killed)
        kill(child.pid, SIGKILL);
    else
        child.go();
    child.wait();

    StationLock after(name);
    EXPECT_TRUE(after.held());
}

INSTANTIATE_TEST_SUITE_P(Table, StationLockAcrossProcesses,
                         ::testing::Values(OtherProcessCase{"Ended", false},
                                           OtherProcessCase{"Crashed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second user of the machine: refused while this user's station runs,
// takes the lock after it, and keeps this user out in turn.
TEST(StationLock, AnyUserTakesItAfterAnyOther) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
    const std::string name = lockName();
    // Forked first: a child forked later would hold a copy of this user's lock.
    Child other;
    ASSERT_GE(other.pid, 0);
    if (other.inChild()) {
        if (setgid(65534) != 0 || setuid(65534) != 0 || getuid() == 0) {
            other.say('!');
            _exit(1);
        }
        other.awaitParent();  // this user's station runs
        other.say(stateLetter(StationLock(name)));
        other.awaitParent();  // this user's station has ended
        StationLock theirs(name);
        other.say(stateLetter(theirs));
        other.awaitParent();
        _exit(0);
    }
    std::optional<StationLock> mine(std::in_place, name);
    ASSERT_TRUE(mine->held()) << mine->problem();
    other.go();
    EXPECT_EQ(other.hear(), 'E');
    mine.reset();
    other.go();
    EXPECT_EQ(other.hear(), 'H');
    {
        StationLock again(name);
        EXPECT_EQ(again.state(), StationLock::State::HeldElsewhere);
    }
    other.go();
    other.wait();
    StationLock after(name);
    EXPECT_TRUE(after.held());
}

// When the system cannot give the lock (here: no file descriptor left), the
// station is told so, and not that another station runs.
TEST(StationLock, UncheckableIsSaidAsSuch) {
    const std::string name = lockName();
    Child child;
    ASSERT_GE(child.pid, 0);
    if (child.inChild()) {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_NOFILE, &none);
        StationLock lock(name);
        child.say(stateLetter(lock));
        const bool named = lock.problem().find("socket") != std::string::npos;
        child.say(named ? 'n' : '?');
        _exit(0);
    }
    EXPECT_EQ(child.hear(), 'U');
    EXPECT_EQ(child.hear(), 'n');
    child.wait();
    EXPECT_TRUE(StationLock(name).held());  // nothing was left behind
}

#endif
