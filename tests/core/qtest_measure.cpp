// Measurement control and acquisition on a station under the virtual clock,
// with a spectrometer whose result codes and frame durations are scripted.

#include <gtest/gtest.h>

#include <deque>
#include <ostream>

#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kChannels = 4;
constexpr int kDark = 100;

// Delivered frame k (counted from 1) holds 1000 + 100 k + i on channel i.
int frameCount(int k, int i) { return 1000 + 100 * k + i; }

// A spectrometer that only reads frames: result codes and the time each call
// takes are scripted; every other call fails.
class FrameSource final : public RcLibrary {
public:
    std::deque<std::uint16_t> codes;      // next result codes; success when empty
    std::deque<std::uint32_t> durations;  // ms the next calls take; 0 when empty
    VirtualClock* clock = nullptr;
    int calls = 0;
    int delivered = 0;
    std::vector<std::uint32_t> callTicks;

    std::uint16_t RC_GetSensorData(RcHandle, RcHandle, std::uint16_t* buffer, std::uint16_t*,
                                   std::uint8_t*) override {
        ++calls;
        if (clock) callTicks.push_back(clock->tickCount());
        if (!durations.empty()) {
            if (clock) clock->advance(durations.front());
            durations.pop_front();
        }
        std::uint16_t code = 0;
        if (!codes.empty()) {
            code = codes.front();
            codes.pop_front();
        }
        if (code != 0) return code;
        ++delivered;
        for (int i = 0; i < kChannels; ++i) buffer[i] = static_cast<std::uint16_t>(frameCount(delivered, i));
        return 0;
    }
    RcHandle RC_OpenDevice() override { return kRcInvalidHandle; }
    RcHandle RC_OpenPipe(RcHandle) override { return kRcInvalidHandle; }
    void RC_ClosePipe(RcHandle) override {}
    void RC_CloseDevice(RcHandle) override {}
    std::uint16_t RC_ReadUnitInformation(RcHandle, _tag_UnitInfo*) override { return 1; }
    std::uint16_t RC_WriteUnitInformation(RcHandle, const _tag_UnitInfo*, std::uint8_t) override { return 1; }
    std::uint16_t RC_ReadCalibrationValue(RcHandle, RcCalibration*) override { return 1; }
    std::uint16_t RC_WriteCalibrationValue(RcHandle, const RcCalibration*, std::uint8_t) override { return 1; }
    std::uint16_t RC_GetParameter(RcHandle, _tag_UnitParam*) override { return 1; }
    std::uint16_t RC_SetParameter(RcHandle, const _tag_UnitParam*) override { return 1; }
    std::uint16_t RC_GetTemperature(RcHandle, double*) override { return 1; }
};

class Measure : public ::testing::Test {
protected:
    Measure() : src(new FrameSource), st(std::unique_ptr<RcLibrary>(src)), f(*st.form) {
        src->clock = &st.clock;
        st.writeSettings("[DB_DATA]\nDATA026=" + std::to_string(kChannels) +
                         "\nDATA027=600\nDATA028=840\n[DB_INFO]\nDB_SAVE_FOLDER=" + st.dir.file("data") + "\n");
        st.load();
        f.CH_MAX = kChannels;
        f.PintDark.fill(kDark);
        f.PbolSUMCalc = false;
        f.txtSUM->setText("3");
        f.txtRemove->setText("0");
        f.txtSampleOffset->setText("0");
        f.txtTimer->setText("1000");
        f.txtMeasureMaxNum->setText("1");
        f.txtAutoMeasureWait->setText("500");
        f.txtRSWait->setText("500");
        f.txtDisp->clear();
    }

    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : st.log()) n += l == line;
        return n;
    }
    bool idle() const {
        return !f.PbolMeasureOne && !f.PbolMeasureFlg && !f.timer1->isActive() && f.btnMeasure->text() == "連続計測";
    }

    FrameSource* src;
    TestStation st;
    Form1& f;
};

}  // namespace

// ------------------------------------------------------------ frame reading

struct RetryCase {
    std::vector<std::uint16_t> codes;
    int result, calls, errorLines;
    bool recovered;
};
void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << "codes";
    for (auto code : c.codes) *os << ' ' << code;
}

class MeasureRetry : public Measure, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(MeasureRetry, OnlyCode22IsAskedAgainAtMostThreeCallsInAll) {
    const auto& c = GetParam();
    src->codes.assign(c.codes.begin(), c.codes.end());
    f.PintSUM = 3;
    f.PintSUMCount = 1;
    f.PbolMeasureOne = true;

    EXPECT_EQ(f.measure_target(f.DeviceHandle, f.PipeHandle), c.result);
    EXPECT_EQ(src->calls, c.calls);
    int errors = 0;
    for (const auto& l : st.log()) errors += l.rfind("[ERROR] RC_GetSensorData : code = ", 0) == 0;
    EXPECT_EQ(errors, c.errorLines);
    EXPECT_EQ(count("Recovered"), c.recovered ? 1 : 0);
    if (c.result == 0) {
        EXPECT_EQ(f.PintSUMCount, 2);
        EXPECT_EQ(f.PlngMeasureNum, 0);
        EXPECT_TRUE(f.PbolMeasureOne);
    } else {  // failure path: counted towards the limit, single state left, measurement kept
        EXPECT_EQ(f.PintSUMCount, 1);
        EXPECT_EQ(f.PlngMeasureNum, 1);
        EXPECT_FALSE(f.PbolMeasureOne);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureRetry,
                         ::testing::Values(RetryCase{{}, 0, 1, 0, false}, RetryCase{{22}, 0, 2, 1, true},
                                           RetryCase{{22, 22}, 0, 3, 2, true},
                                           RetryCase{{22, 22, 22}, 1, 3, 3, false},
                                           RetryCase{{22, 2}, 1, 2, 2, false}, RetryCase{{5}, 1, 1, 1, false},
                                           RetryCase{{1, 0}, 1, 1, 1, false}));

TEST_F(Measure, ErrorLinesNameTheCode) {
    src->codes = {22, 22, 22};
    f.PintSUM = 3;
    f.measure_target(f.DeviceHandle, f.PipeHandle);
    EXPECT_EQ(count("[ERROR] RC_GetSensorData : code = 22 (USBDEV_BULK_NOT_UPDATE)"), 3);
}

TEST_F(Measure, SummingWithRemovalKeepsFramesThreeToTen) {
    f.PbolSUMCalc = true;
    f.txtSampleOffset->setText("5");
    f.PintSUM = 10;
    f.PintRemove = 2;
    f.PintSUMCount = 0;
    f.PintGetVal.fill(-1);

    for (int k = 1; k <= 2; ++k) EXPECT_EQ(f.measure_target(f.DeviceHandle, f.PipeHandle), 0);
    EXPECT_EQ(f.PintSUMCount, 2);
    for (int i = 0; i < kChannels; ++i) EXPECT_EQ(f.PintGetVal[i], 0) << i;  // discarded frames clear it only
    for (int i = 0; i < kChannels; ++i) EXPECT_EQ(f.PintSUMVal[i], 0) << i;

    for (int k = 3; k <= 9; ++k) f.measure_target(f.DeviceHandle, f.PipeHandle);
    EXPECT_EQ(f.PintSUMCount, 9);
    for (int i = 0; i < kChannels; ++i) EXPECT_EQ(f.PintGetVal[i], frameCount(9, i) + 5);

    f.measure_target(f.DeviceHandle, f.PipeHandle);
    for (int i = 0; i < kChannels; ++i) {
        int sum = 0;
        for (int k = 3; k <= 10; ++k) sum += frameCount(k, i) - kDark;
        EXPECT_EQ(f.PintSUMVal[i], sum) << i;
        EXPECT_EQ(f.PintDispVal[i], kDark + sum + 5) << i;  // one dark level, eight signals
    }
    EXPECT_EQ(f.PintSUMCount, 0);
    EXPECT_EQ(f.PlngMeasureNum, 1);
    EXPECT_EQ(st.log().back(), "Measure:1");
}

TEST_F(Measure, WithoutSummingTheLastFramePlusOffsetIsTheSpectrum) {
    f.txtSampleOffset->setText("-7");
    f.txtSUM->setText("3");
    f.btnMeasureOne_Click();

    EXPECT_EQ(src->delivered, 3);
    for (int i = 0; i < kChannels; ++i) {
        EXPECT_EQ(f.PintDispVal[i], frameCount(3, i) - 7) << i;
        EXPECT_EQ(f.PintSUMVal[i], frameCount(3, i) - kDark) << i;
    }
    EXPECT_TRUE(idle());
    EXPECT_EQ(st.log().back(), "Measure:1");
}

TEST_F(Measure, EmptyOffsetCountsAsZero) {
    f.txtSampleOffset->setText("");
    f.txtSUM->setText("1");
    f.btnMeasureOne_Click();
    EXPECT_EQ(f.PintDispVal[2], frameCount(1, 2));
}

TEST_F(Measure, SummingSwitchTakesEffectAtTheNextKeptFrame) {
    f.PintSUM = 3;
    f.PintSUMCount = 0;
    f.PbolSUMCalc = false;
    f.measure_target(f.DeviceHandle, f.PipeHandle);
    f.btnSUMCalc_Click();
    EXPECT_TRUE(f.PbolSUMCalc);
    EXPECT_EQ(f.btnSUMCalc->text(), "レ");
    f.measure_target(f.DeviceHandle, f.PipeHandle);
    EXPECT_EQ(f.PintSUMVal[0], frameCount(1, 0) + frameCount(2, 0) - 2 * kDark);
    f.btnSUMCalc_Click();
    EXPECT_EQ(f.btnSUMCalc->text(), QString(QChar(0x3000)));
    f.measure_target(f.DeviceHandle, f.PipeHandle);
    EXPECT_EQ(f.PintDispVal[0], frameCount(3, 0));
}

TEST_F(Measure, UnfinishedMeasurementLeavesNoEstimatesToTheNext) {
    f.PdblSUMCalc.fill(7.0);  // left by a measurement that a failed read cut short
    f.txtSUM->setText("2");
    f.txtRemove->setText("1");
    src->codes = {0};
    f.PintSUMCount = 0;
    f.PintSUM = 2;
    f.PintRemove = 1;
    f.measure_target(f.DeviceHandle, f.PipeHandle);  // discarded first frame of a new measurement
    for (double v : f.PdblSUMCalc) EXPECT_EQ(v, 0.0);
}

// ------------------------------------------------------------------ pacing

TEST_F(Measure, FramesStartAtLeast350msApartCountedFromThePreviousStart) {
    f.txtAutoMeasureWait->setText("40");
    src->durations = {500, 100, 0};
    const std::uint32_t t0 = st.clock.tickCount();
    f.btnMeasureOne_Click();
    ASSERT_EQ(src->callTicks.size(), 3u);
    EXPECT_EQ(src->callTicks[0] - t0, 40u + 350u);  // lighting delay, then the full spacing
    EXPECT_EQ(src->callTicks[1] - src->callTicks[0], 500u);  // a slow frame is followed at once
    EXPECT_EQ(src->callTicks[2] - src->callTicks[1], 350u);  // 100 ms frame, then 250 ms pause
}

TEST_F(Measure, PacingHoldsWhenTheTicksWrap) {
    st.clock.advance(0xFFFFFFFFu - 400u - st.clock.tickCount());
    f.txtAutoMeasureWait->setText("0");
    src->durations = {100, 100, 100};
    f.btnMeasureOne_Click();
    ASSERT_EQ(src->callTicks.size(), 3u);
    EXPECT_LT(src->callTicks[1], src->callTicks[0]);  // wrapped between the first two frames
    EXPECT_EQ(src->callTicks[1] - src->callTicks[0], 350u);
    EXPECT_EQ(src->callTicks[2] - src->callTicks[1], 350u);
}

TEST_F(Measure, FrameLoopRunsAllPassesAfterAFailure) {
    src->codes = {0, 3, 0};
    f.btnMeasureOne_Click();
    EXPECT_EQ(src->calls, 3);  // the loop does not stop at the failed frame
    EXPECT_EQ(f.PintSUMCount, 2);  // the measurement stays unfinished
    EXPECT_EQ(count("Measure:1"), 0);
    EXPECT_TRUE(idle());  // and the single state was left: the next start is accepted
    f.btnMeasureOne_Click();
    EXPECT_EQ(count("Measure:1"), 1);
}

// -------------------------------------------------------- continuous cycle

TEST_F(Measure, CycleOfThreeEndsAtTheFourthTick) {
    f.txtMeasureMaxNum->setText("3");
    f.txtTimer->setText("1000");
    f.btnMeasure_Click();
    EXPECT_TRUE(f.PbolMeasureFlg);
    EXPECT_TRUE(f.timer1->isActive());
    EXPECT_EQ(f.timer1->interval(), 1000);
    EXPECT_EQ(f.btnMeasure->text(), "計測中");
    EXPECT_TRUE(f.btnMeasure->styleSheet().contains("rgb(224, 255, 255)"));
    EXPECT_TRUE(f.btnMeasure->isEnabled());
    EXPECT_EQ(src->calls, 0);  // the first measurement waits for the first tick

    for (int tick = 1; tick <= 3; ++tick) {
        f.timer1_Tick();
        EXPECT_EQ(f.PlngMeasureNum, tick);
        EXPECT_TRUE(f.PbolMeasureFlg);
    }
    EXPECT_EQ(src->calls, 9);
    f.timer1_Tick();
    EXPECT_EQ(src->calls, 9);
    EXPECT_TRUE(idle());
    EXPECT_FALSE(f.btnMeasure->styleSheet().contains("224"));
    EXPECT_EQ(count("Measure:3"), 1);
}

TEST_F(Measure, CycleOfZeroEndsAtTheFirstTickWithoutMeasuring) {
    f.txtMeasureMaxNum->setText("0");
    f.btnMeasure_Click();
    f.timer1_Tick();
    EXPECT_EQ(src->calls, 0);
    EXPECT_TRUE(idle());
}

TEST_F(Measure, SecondClickStopsTheCycle) {
    f.txtMeasureMaxNum->setText("100");
    f.btnMeasure_Click();
    f.timer1_Tick();
    f.btnMeasure_Click();
    EXPECT_TRUE(idle());
    EXPECT_TRUE(f.btnMeasure->isEnabled());
    EXPECT_EQ(f.PlngMeasureNum, 1);
}

TEST_F(Measure, DeviceFailuresCountTowardsTheLimitAndTheCycleGoesOn) {
    src->codes.assign(100, 2);
    f.txtSUM->setText("2");
    f.txtMeasureMaxNum->setText("3");
    f.btnMeasure_Click();
    f.timer1_Tick();
    EXPECT_EQ(f.PlngMeasureNum, 2);  // each failed frame counts
    EXPECT_TRUE(f.PbolMeasureFlg);
    f.timer1_Tick();
    EXPECT_EQ(f.PlngMeasureNum, 4);
    f.timer1_Tick();
    EXPECT_TRUE(idle());
}

// ---------------------------------------------------------------- refusals

TEST_F(Measure, ContinuousStartRefusedDuringASingleMeasurement) {
    f.PbolMeasureOne = true;
    f.btnMeasure_Click();
    EXPECT_EQ(st.log().back(), "単発計測が終了していないため連続計測が開始できません。");
    EXPECT_FALSE(f.PbolMeasureFlg);
    EXPECT_FALSE(f.timer1->isActive());
    EXPECT_TRUE(f.PbolMeasureOne);
}

TEST_F(Measure, SingleStartRefusedWhileAnotherMeasurementRuns) {
    f.PbolMeasureOne = true;
    f.btnMeasureOne_Click();
    EXPECT_EQ(st.log().back(), "前回の単発計測が終了していないため新たな単発計測はできません。");
    EXPECT_EQ(src->calls, 0);

    f.PbolMeasureOne = false;
    f.txtMeasureMaxNum->setText("5");
    f.btnMeasure_Click();
    f.btnMeasureOne_Click();
    EXPECT_EQ(st.log().back(), "連続測定中なので単発測定はできません。");
    EXPECT_EQ(src->calls, 0);
    EXPECT_TRUE(st.sound.played.empty());  // no sound for refused single starts
    EXPECT_TRUE(f.PbolMeasureFlg);
}

TEST_F(Measure, RefusedStartKeepsThePushFlag) {
    f.PbolPushFlag = true;
    f.PbolMeasureOne = true;
    f.subMeasureOneStart();
    EXPECT_TRUE(f.PbolPushFlag);
}

struct FieldCase {
    const char* sum;
    const char* remove;
    const char* timer;
    const char* maxNum;
    int channels;
    bool singleRefused;  // the timer and count fields only matter to the cycle
    const char* line;
};
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << "sum '" << c.sum << "' remove '" << c.remove << "' timer '" << c.timer << "' count '" << c.maxNum
        << "' channels " << c.channels;
}

class MeasureLimits : public Measure, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(MeasureLimits, StartsThatCouldNotFinishAreRefusedAndChangeNothing) {
    const auto& c = GetParam();
    f.txtSUM->setText(c.sum);
    f.txtRemove->setText(c.remove);
    f.txtTimer->setText(c.timer);
    f.txtMeasureMaxNum->setText(c.maxNum);
    f.CH_MAX = c.channels;
    f.PintSUM = 7;
    f.PintRemove = 6;

    f.btnMeasure_Click();
    EXPECT_TRUE(idle());
    EXPECT_EQ(st.log().back(), c.line);

    f.txtDisp->clear();
    f.btnMeasureOne_Click();
    EXPECT_TRUE(idle());
    if (c.singleRefused) EXPECT_EQ(st.log().back(), c.line);
    else EXPECT_EQ(st.log().back(), "Measure:1");
    if (c.singleRefused) {
        EXPECT_EQ(src->calls, 0);
        EXPECT_EQ(f.PintSUM, 7);
        EXPECT_EQ(f.PintRemove, 6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureLimits,
    ::testing::Values(
        FieldCase{"11", "0", "1000", "1", kChannels, true, "積算数が1～10の範囲にないため計測が開始できません。"},
        FieldCase{"0", "0", "1000", "1", kChannels, true, "積算数が1～10の範囲にないため計測が開始できません。"},
        FieldCase{"", "0", "1000", "1", kChannels, true, "積算数が1～10の範囲にないため計測が開始できません。"},
        FieldCase{"3", "3", "1000", "1", kChannels, true, "除外数が積算数以上のため計測が開始できません。"},
        FieldCase{"3", "", "1000", "1", kChannels, true, "除外数が正しくないため計測が開始できません。"},
        FieldCase{"3", "0", "1000", "1", 0, true, "チャンネル数が2～2048の範囲にないため計測が開始できません。"},
        FieldCase{"3", "0", "0", "1", kChannels, false, "計測間隔が1ms未満のため連続計測が開始できません。"},
        FieldCase{"3", "0", "", "1", kChannels, false, "計測間隔が正しくないため連続計測が開始できません。"},
        FieldCase{"3", "0", "1000", "", kChannels, false, "計測回数が正しくないため連続計測が開始できません。"}));

// ------------------------------------------------------------- single save

TEST_F(Measure, SingleSaveSwitchesSavingOffAfterOneMeasurement) {
    f.chkFileSaveOne->setChecked(true);
    f.chkFileSave->setChecked(true);
    f.btnMeasureOne_Click();
    EXPECT_FALSE(f.chkFileSave->isChecked());

    f.chkFileSaveOne->setChecked(false);
    f.chkFileSave->setChecked(true);
    f.btnMeasureOne_Click();
    EXPECT_TRUE(f.chkFileSave->isChecked());
}
