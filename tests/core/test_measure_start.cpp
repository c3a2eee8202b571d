/*
 * Checks the functions that turn entered text into the settings of a measurement. Frame counts,
 * interval and measurement count come back as a value or a refusal text for the log, and the
 * channel count yields only a refusal, empty when it fits. Delays and the sample offset are never
 * refused but fall back to zero.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "core/MeasurementStart.h"

using namespace Lumedra;

struct CountsCase {
    const char* sum;
    const char* remove;
    int wantSum, wantRemove;  // 0, 0 when refused
    const char* refusal;      // part of the log line, "" when accepted
};
void PrintTo(const CountsCase& c, std::ostream* os) {
    *os << "sum '" << c.sum << "' remove '" << c.remove << "'";
}

class FrameCountsTable : public ::testing::TestWithParam<CountsCase> {};

TEST_P(FrameCountsTable, AcceptsOnlyCountsThatFinishAMeasurement) {
    const auto& c = GetParam();
    const auto got = readFrameCounts(c.sum, c.remove);
    // An empty refusal marks a row as accepted; otherwise the text only has to occur somewhere in
    // the message.
    if (*c.refusal == '\0') {
        ASSERT_TRUE(got.ok()) << got.refusal;
        EXPECT_EQ(got.value.sum, c.wantSum);
        EXPECT_EQ(got.value.remove, c.wantRemove);
    } else {
        ASSERT_FALSE(got.ok()) << c.sum << " / " << c.remove;
        EXPECT_NE(got.refusal.find(c.refusal), std::string::npos) << got.refusal;
        EXPECT_NE(got.refusal.find("計測が開始できません。"), std::string::npos);
    }
}

// The sum must lie in 1 to 10 and the discarded frames in 0 to sum - 1, so that at least one frame
// is kept: 10 and 9 leave one, 3 and 3 leave none. Surrounding spaces and a plus sign are
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameCountsTable,
    ::testing::Values(CountsCase{"10", "0", 10, 0, ""}, CountsCase{"10", "9", 10, 9, ""},
                      CountsCase{"1", "0", 1, 0, ""}, CountsCase{" 3 ", "+2", 3, 2, ""},
                      CountsCase{"11", "0", 0, 0, "積算数"}, CountsCase{"0", "0", 0, 0, "積算数"},
                      CountsCase{"-1", "0", 0, 0, "積算数"}, CountsCase{"", "0", 0, 0, "積算数"},
                      CountsCase{"abc", "0", 0, 0, "積算数"},
                      CountsCase{"3", "3", 0, 0, "除外数が積算数以上"},
                      CountsCase{"3", "7", 0, 0, "除外数が積算数以上"}, CountsCase{"3", "-1", 0, 0, "除外数"},
                      CountsCase{"3", "", 0, 0, "除外数"}));

TEST(MeasureStart, ChannelCountMustFitTheArraysAndTheEvaluation) {
    // Both ends of the range, 2 and 2048, are accepted, and their outer neighbours are refused.
    EXPECT_TRUE(channelCountRefusal(2).empty());
    EXPECT_TRUE(channelCountRefusal(2048).empty());
    EXPECT_FALSE(channelCountRefusal(0).empty());
    EXPECT_FALSE(channelCountRefusal(1).empty());
    EXPECT_FALSE(channelCountRefusal(2049).empty());
}

TEST(MeasureStart, IntervalOfAtLeastOneMillisecond) {
    EXPECT_EQ(readMeasureInterval("1000").value, 1000);
    EXPECT_EQ(readMeasureInterval("1").value, 1);
    // A readable number that is too small and an unreadable text give different messages.
    EXPECT_EQ(readMeasureInterval("0").refusal, "計測間隔が1ms未満のため連続計測が開始できません。");
    EXPECT_EQ(readMeasureInterval("").refusal, "計測間隔が正しくないため連続計測が開始できません。");
    EXPECT_FALSE(readMeasureInterval("-5").ok());
    EXPECT_FALSE(readMeasureInterval("4294967295").ok());  // beyond what a timer takes
}

TEST(MeasureStart, MeasurementCountAnyIntegerButNotText) {
    EXPECT_EQ(readMeasureCount("3").value, 3);
    // Zero is accepted here, unlike for the interval.
    EXPECT_TRUE(readMeasureCount("0").ok());
    EXPECT_EQ(readMeasureCount("").refusal, "計測回数が正しくないため連続計測が開始できません。");
}

TEST(MeasureStart, EmptyOrUnreadableDelaysAndOffsetCountAsZero) {
    EXPECT_EQ(delayMs("500"), 500u);
    EXPECT_EQ(delayMs(""), 0u);
    // A negative delay must become 0; converted to unsigned 32 bits, -20 would be 4294967276 ms, a
    // wait of some 49 days. The offset below keeps its sign.
    EXPECT_EQ(delayMs("-20"), 0u);
    EXPECT_EQ(sampleOffset(""), 0);
    EXPECT_EQ(sampleOffset("-15"), -15);
    EXPECT_EQ(sampleOffset("x"), 0);
}
