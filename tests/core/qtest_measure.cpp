// Measurement control and acquisition on a station under the virtual clock,
// with a spectrometer whose result codes, frames and frame durations are scripted.

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <ostream>

#include "support/ResidentMemory.h"
#include "support/ScriptedRcLibrary.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_ShownColours.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kChannels = 4;
// The dark level filled into every channel, which the summed values have subtracted once per kept
// frame.
constexpr int kDark = 100;

// Delivered frame k (counted from 1) holds 1000 + 100 k + i on channel i.
int frameCount(int k, int i) { return 1000 + 100 * k + i; }

// Runs the form's handlers directly on a station with scripted frames and a virtual clock. The
// station owns the scripted library, and the fixture keeps a plain pointer to it for setting codes
// and counting calls.
class Measure : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration: rc has to exist before st takes
    // ownership of it, and f, state and ui refer into the station.
    Measure() : rc(new ScriptedRcLibrary), st(std::unique_ptr<RcLibrary>(rc)), f(*st.form) {
        rc->frameGenerator = [this](int given) {
            // The tick is noted before the clock moves, so frameTicks holds the start of each
            // frame and not its end.
            frameTicks.push_back(st.clock.tickCount());
            // Once the queue is empty, frames take no time at all.
            if (!durations.empty()) {
                st.clock.advance(durations.front());
                durations.pop_front();
            }
            std::vector<std::uint16_t> frame(kChannels);
            for (int i = 0; i < kChannels; ++i)
                frame[i] = static_cast<std::uint16_t>(frameCount(given + 1, i));
            return frame;
        };
        // Four channels between 600 and 840 nm lie 60 nm apart, which puts 660 nm on channel 1.
        // The settings must be written before load reads them.
        st.writeSettings("[DB_DATA]\nDATA026=" + std::to_string(kChannels) +
                         "\nDATA027=600\nDATA028=840\n[DB_INFO]\nDB_SAVE_FOLDER=" + st.dir.file("data") +
                         "\n");
        st.load();
        state.CH_MAX = kChannels;
        state.PintDark.fill(kDark);
        state.PbolSUMCalc = false;
        ui.txtSUM->setText("3");
        ui.txtRemove->setText("0");
        ui.txtSampleOffset->setText("0");
        ui.txtTimer->setText("1000");
        ui.txtMeasureMaxNum->setText("1");
        ui.txtAutoMeasureWait->setText("500");
        ui.txtRSWait->setText("500");
        ui.txtDisp->clear();
    }

    // Counts lines that match as a whole, so "Measure:1" is not found in "Measure:10".
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : st.log()) n += l == line;
        return n;
    }
    // Both flags, the timer and the button caption have to be back, because each of them changes
    // on its own path through a measurement.
    bool idle() const {
        return !state.PbolMeasureOne && !state.PbolMeasureFlg && !ui.timer1->isActive() &&
               ui.btnMeasure->text() == "連続計測";
    }

    // Counts calls to the device, repeated and failed ones included; frameTicks counts delivered
    // frames only.
    int reads() const { return rc->count("RC_GetSensorData"); }
    // Result codes for the coming calls, used up one per call; when none are left, calls succeed.
    std::deque<std::uint16_t>& codes() { return rc->codes["RC_GetSensorData"]; }

    ScriptedRcLibrary* rc;
    TestStation st;
    Form1& f;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    std::deque<std::uint32_t> durations;    // ms the next delivered frames take
    std::vector<std::uint32_t> frameTicks;  // clock at each delivered frame
};

}  // namespace

// ------------------------------------------------------------ frame reading

struct RetryCase {
    // The codes are what successive calls return. The result is 0 for a frame that was read and 1
    // for a failure, and recovered means that success followed at least one code 22.
    std::vector<std::uint16_t> codes;
    int result, calls, errorLines;
    bool recovered;
};
// GoogleTest finds this by its name and uses it to show the case in a failure message instead of
// raw bytes.
void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << "codes";
    for (auto code : c.codes) *os << ' ' << code;
}

class MeasureRetry : public Measure, public ::testing::WithParamInterface<RetryCase> {};

// With {22, 22} the third call succeeds: three calls, two error lines and "Recovered". A third 22
// ends the attempts. In {22, 2} the other code stops the retry at once, and in {1, 0} the waiting
// 0 is never fetched.
TEST_P(MeasureRetry, OnlyCode22IsAskedAgainAtMostThreeCallsInAll) {
    const auto& c = GetParam();
    codes().assign(c.codes.begin(), c.codes.end());
    state.PintSUM = 3;
    // One of three frames is already in, so a success raises the count to 2 without completing the
    // measurement.
    state.PintSUMCount = 1;
    state.PbolMeasureOne = true;

    EXPECT_EQ(f.measure_target(state.DeviceHandle, state.PipeHandle), c.result);
    EXPECT_EQ(reads(), c.calls);
    int errors = 0;
    // rfind with position 0 tests only whether the line starts with the prefix.
    for (const auto& l : st.log()) errors += l.rfind("[ERROR] RC_GetSensorData : code = ", 0) == 0;
    EXPECT_EQ(errors, c.errorLines);
    EXPECT_EQ(count("Recovered"), c.recovered ? 1 : 0);
    if (c.result == 0) {
        EXPECT_EQ(state.PintSUMCount, 2);
        EXPECT_EQ(state.PlngMeasureNum, 0);
        EXPECT_TRUE(state.PbolMeasureOne);
    } else {  // failure path: counted towards the limit, single state left, measurement kept
        EXPECT_EQ(state.PintSUMCount, 1);
        EXPECT_EQ(state.PlngMeasureNum, 1);
        EXPECT_FALSE(state.PbolMeasureOne);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureRetry,
                         ::testing::Values(RetryCase{{}, 0, 1, 0, false}, RetryCase{{22}, 0, 2, 1, true},
                                           RetryCase{{22, 22}, 0, 3, 2, true},
                                           RetryCase{{22, 22, 22}, 1, 3, 3, false},
                                           RetryCase{{22, 2}, 1, 2, 2, false}, RetryCase{{5}, 1, 1, 1, false},
                                           RetryCase{{1, 0}, 1, 1, 1, false}));

TEST_F(Measure, ErrorLinesNameTheCode) {
    codes() = {22, 22, 22};
    state.PintSUM = 3;
    f.measure_target(state.DeviceHandle, state.PipeHandle);
    EXPECT_EQ(count("[ERROR] RC_GetSensorData : code = 22 (USBDEV_BULK_NOT_UPDATE)"), 3);
}

TEST_F(Measure, SummingWithRemovalKeepsFramesThreeToTen) {
    state.PbolSUMCalc = true;
    ui.txtSampleOffset->setText("5");
    state.PintSUM = 10;
    state.PintRemove = 2;
    state.PintSUMCount = 0;
    // A value no frame can leave, so the zeros checked below prove that the discarded frames
    // really cleared the array.
    state.PintGetVal.fill(-1);

    for (int k = 1; k <= 2; ++k) EXPECT_EQ(f.measure_target(state.DeviceHandle, state.PipeHandle), 0);
    EXPECT_EQ(state.PintSUMCount, 2);
    for (int i = 0; i < kChannels; ++i)
        EXPECT_EQ(state.PintGetVal[i], 0) << i;  // discarded frames clear it only
    for (int i = 0; i < kChannels; ++i) EXPECT_EQ(state.PintSUMVal[i], 0) << i;

    for (int k = 3; k <= 9; ++k) f.measure_target(state.DeviceHandle, state.PipeHandle);
    EXPECT_EQ(state.PintSUMCount, 9);
    // The sample offset goes into the frame value, giving 1900 + 5 on channel 0, but not into the
    // sum.
    for (int i = 0; i < kChannels; ++i) EXPECT_EQ(state.PintGetVal[i], frameCount(9, i) + 5);

    f.measure_target(state.DeviceHandle, state.PipeHandle);
    for (int i = 0; i < kChannels; ++i) {
        // On channel 0, frames 3 to 10 run from 1300 to 2000 and add up to 13200. Less eight dark
        // levels the sum is 12400, and the displayed value is 100 + 12400 + 5 = 12505.
        int sum = 0;
        for (int k = 3; k <= 10; ++k) sum += frameCount(k, i) - kDark;
        EXPECT_EQ(state.PintSUMVal[i], sum) << i;
        EXPECT_EQ(state.PintDispVal[i], kDark + sum + 5) << i;  // one dark level, eight signals
    }
    // The last frame of a measurement resets the frame count and raises the measurement number.
    EXPECT_EQ(state.PintSUMCount, 0);
    EXPECT_EQ(state.PlngMeasureNum, 1);
    EXPECT_EQ(st.log().back(), "Measure:1");
}

TEST_F(Measure, WithoutSummingTheLastFramePlusOffsetIsTheSpectrum) {
    ui.txtSampleOffset->setText("-7");
    ui.txtSUM->setText("3");
    f.btnMeasureOne_Click();

    EXPECT_EQ(static_cast<int>(frameTicks.size()), 3);
    // Without summing each frame replaces the one before. On channel 0 the third frame shows 1300
    // - 7 = 1293, while the dark-corrected value is 1200 and leaves the offset out.
    for (int i = 0; i < kChannels; ++i) {
        EXPECT_EQ(state.PintDispVal[i], frameCount(3, i) - 7) << i;
        EXPECT_EQ(state.PintSUMVal[i], frameCount(3, i) - kDark) << i;
    }
    EXPECT_TRUE(idle());
    EXPECT_EQ(st.log().back(), "Measure:1");
}

TEST_F(Measure, EmptyOffsetCountsAsZero) {
    ui.txtSampleOffset->setText("");
    ui.txtSUM->setText("1");
    f.btnMeasureOne_Click();
    EXPECT_EQ(state.PintDispVal[2], frameCount(1, 2));
}

TEST_F(Measure, SummingSwitchTakesEffectAtTheNextKeptFrame) {
    state.PintSUM = 3;
    state.PintSUMCount = 0;
    state.PbolSUMCalc = false;
    f.measure_target(state.DeviceHandle, state.PipeHandle);
    f.btnSUMCalc_Click();
    EXPECT_TRUE(state.PbolSUMCalc);
    EXPECT_EQ(ui.btnSUMCalc->text(), "レ");
    f.measure_target(state.DeviceHandle, state.PipeHandle);
    // The frame read before the switch already left 1100 - 100 = 1000 in the sum, and the next
    // adds 1200 - 100, which makes 2100 on channel 0.
    EXPECT_EQ(state.PintSUMVal[0], frameCount(1, 0) + frameCount(2, 0) - 2 * kDark);
    f.btnSUMCalc_Click();
    // Switched off, the caption is an ideographic space, not an empty string.
    EXPECT_EQ(ui.btnSUMCalc->text(), QString(QChar(0x3000)));
    f.measure_target(state.DeviceHandle, state.PipeHandle);
    // Switching back lets the third frame replace the sum, so nothing of the first two remains in
    // the display.
    EXPECT_EQ(state.PintDispVal[0], frameCount(3, 0));
}

TEST_F(Measure, UnfinishedMeasurementLeavesNoEstimatesToTheNext) {
    state.PdblSUMCalc.fill(7.0);  // left by a measurement that a failed read cut short
    ui.txtSUM->setText("2");
    ui.txtRemove->setText("1");
    codes() = {0};
    state.PintSUMCount = 0;
    // Two frames with one removed: the call below reads the discarded frame, so the old estimates
    // must be cleared there and not at the first kept frame.
    state.PintSUM = 2;
    state.PintRemove = 1;
    f.measure_target(state.DeviceHandle, state.PipeHandle);  // discarded first frame of a new measurement
    for (double v : state.PdblSUMCalc) EXPECT_EQ(v, 0.0);
}

// ------------------------------------------------------------------ pacing

TEST_F(Measure, FramesStartAtLeast350msApartCountedFromThePreviousStart) {
    ui.txtAutoMeasureWait->setText("40");
    durations = {500, 100, 0};
    const std::uint32_t t0 = st.clock.tickCount();
    f.btnMeasureOne_Click();
    // This stops the test on a wrong count, since the lines below index the vector.
    ASSERT_EQ(frameTicks.size(), 3u);
    EXPECT_EQ(frameTicks[0] - t0, 40u + 350u);       // lighting delay, then the full spacing
    EXPECT_EQ(frameTicks[1] - frameTicks[0], 500u);  // a slow frame is followed at once
    EXPECT_EQ(frameTicks[2] - frameTicks[1], 350u);  // 100 ms frame, then 250 ms pause
}

TEST_F(Measure, PacingHoldsWhenTheTicksWrap) {
    // Puts the clock 400 ticks before its largest 32-bit value. The first frame starts 350 later,
    // 50 before that value, and the second at tick 299 after the wrap; unsigned subtraction still
    // gives 350.
    st.clock.advance(0xFFFFFFFFu - 400u - st.clock.tickCount());
    ui.txtAutoMeasureWait->setText("0");
    durations = {100, 100, 100};
    f.btnMeasureOne_Click();
    ASSERT_EQ(frameTicks.size(), 3u);
    EXPECT_LT(frameTicks[1], frameTicks[0]);  // wrapped between the first two frames
    EXPECT_EQ(frameTicks[1] - frameTicks[0], 350u);
    EXPECT_EQ(frameTicks[2] - frameTicks[1], 350u);
}

TEST_F(Measure, FrameLoopRunsAllPassesAfterAFailure) {
    // The second of three reads fails with a code that is not asked again. That leaves two counted
    // frames, one short of a complete measurement.
    codes() = {0, 3, 0};
    f.btnMeasureOne_Click();
    EXPECT_EQ(reads(), 3);             // the loop does not stop at the failed frame
    EXPECT_EQ(state.PintSUMCount, 2);  // the measurement stays unfinished
    EXPECT_EQ(count("Measure:1"), 0);
    EXPECT_TRUE(idle());  // and the single state was left: the next start is accepted
    f.btnMeasureOne_Click();
    // The new start resets its counts: the failed frame had already raised the measurement number,
    // yet the finished measurement is logged as number 1.
    EXPECT_EQ(count("Measure:1"), 1);
}

// -------------------------------------------------------- continuous cycle

TEST_F(Measure, CycleOfThreeEndsAtTheFourthTick) {
    ui.txtMeasureMaxNum->setText("3");
    ui.txtTimer->setText("1000");
    f.btnMeasure_Click();
    EXPECT_TRUE(state.PbolMeasureFlg);
    EXPECT_TRUE(ui.timer1->isActive());
    EXPECT_EQ(ui.timer1->interval(), 1000);
    EXPECT_EQ(ui.btnMeasure->text(), "計測中");
    EXPECT_EQ(shownBackColour(ui.btnMeasure), QColor(224, 255, 255));
    EXPECT_TRUE(ui.btnMeasure->isEnabled());
    EXPECT_EQ(reads(), 0);  // the first measurement waits for the first tick

    // The ticks are called by hand, so the test does not wait for the timer. Three ticks of three
    // frames make nine reads.
    for (int tick = 1; tick <= 3; ++tick) {
        f.timer1_Tick();
        EXPECT_EQ(state.PlngMeasureNum, tick);
        EXPECT_TRUE(state.PbolMeasureFlg);
    }
    EXPECT_EQ(reads(), 9);
    // The limit is checked at the start of a tick, before measuring, so it takes one more tick to
    // end the cycle.
    f.timer1_Tick();
    EXPECT_EQ(reads(), 9);
    EXPECT_TRUE(idle());
    EXPECT_NE(shownBackColour(ui.btnMeasure), QColor(224, 255, 255));
    EXPECT_EQ(count("Measure:3"), 1);
}

TEST_F(Measure, CycleOfZeroEndsAtTheFirstTickWithoutMeasuring) {
    ui.txtMeasureMaxNum->setText("0");
    f.btnMeasure_Click();
    f.timer1_Tick();
    EXPECT_EQ(reads(), 0);
    EXPECT_TRUE(idle());
}

TEST_F(Measure, SecondClickStopsTheCycle) {
    ui.txtMeasureMaxNum->setText("100");
    f.btnMeasure_Click();
    f.timer1_Tick();
    f.btnMeasure_Click();
    EXPECT_TRUE(idle());
    EXPECT_TRUE(ui.btnMeasure->isEnabled());
    // Stopping by hand keeps the number of measurements made so far.
    EXPECT_EQ(state.PlngMeasureNum, 1);
}

TEST_F(Measure, DeviceFailuresCountTowardsTheLimitAndTheCycleGoesOn) {
    // Code 2 is not asked again, so each frame uses up one code, and a hundred of them outlast the
    // test.
    codes().assign(100, 2);
    ui.txtSUM->setText("2");
    ui.txtMeasureMaxNum->setText("3");
    f.btnMeasure_Click();
    f.timer1_Tick();
    EXPECT_EQ(state.PlngMeasureNum, 2);  // each failed frame counts
    EXPECT_TRUE(state.PbolMeasureFlg);
    f.timer1_Tick();
    // The number passes the limit of 3 because it is compared only when a tick begins: two failed
    // frames per tick give 2, then 4, and the third tick ends the cycle.
    EXPECT_EQ(state.PlngMeasureNum, 4);
    f.timer1_Tick();
    EXPECT_TRUE(idle());
}

// ---------------------------------------------------------------- refusals

TEST_F(Measure, ContinuousStartRefusedDuringASingleMeasurement) {
    state.PbolMeasureOne = true;
    f.btnMeasure_Click();
    EXPECT_EQ(st.log().back(), "単発計測が終了していないため連続計測が開始できません。");
    EXPECT_FALSE(state.PbolMeasureFlg);
    EXPECT_FALSE(ui.timer1->isActive());
    // The refusal must leave the running single measurement's state alone.
    EXPECT_TRUE(state.PbolMeasureOne);
}

TEST_F(Measure, SingleStartRefusedWhileAnotherMeasurementRuns) {
    state.PbolMeasureOne = true;
    f.btnMeasureOne_Click();
    EXPECT_EQ(st.log().back(), "前回の単発計測が終了していないため新たな単発計測はできません。");
    EXPECT_EQ(reads(), 0);

    // The second half swaps the roles: a cycle is running, even though no tick has come yet, and
    // refuses the single start with a message of its own.
    state.PbolMeasureOne = false;
    ui.txtMeasureMaxNum->setText("5");
    f.btnMeasure_Click();
    f.btnMeasureOne_Click();
    EXPECT_EQ(st.log().back(), "連続測定中なので単発測定はできません。");
    EXPECT_EQ(reads(), 0);
    EXPECT_TRUE(st.sound.played.empty());  // no sound for refused single starts
    EXPECT_TRUE(state.PbolMeasureFlg);
}

// A refused start has not handled the trigger, so the flag that marks it must survive.
TEST_F(Measure, RefusedStartKeepsThePushFlag) {
    state.PbolPushFlag = true;
    state.PbolMeasureOne = true;
    f.subMeasureOneStart();
    EXPECT_TRUE(state.PbolPushFlag);
}

// Field texts for one refused start. The line is what the continuous start must log, and the
// single start too where singleRefused is set.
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
    ui.txtSUM->setText(c.sum);
    ui.txtRemove->setText(c.remove);
    ui.txtTimer->setText(c.timer);
    ui.txtMeasureMaxNum->setText(c.maxNum);
    state.CH_MAX = c.channels;
    // Neither number matches a field of the cases, so finding both unchanged shows that the checks
    // ran before any setting was taken over.
    state.PintSUM = 7;
    state.PintRemove = 6;

    f.btnMeasure_Click();
    EXPECT_TRUE(idle());
    EXPECT_EQ(st.log().back(), c.line);

    // Both starts may expect the same line; clearing the display keeps the first message from
    // passing for the second.
    ui.txtDisp->clear();
    f.btnMeasureOne_Click();
    EXPECT_TRUE(idle());
    if (c.singleRefused)
        EXPECT_EQ(st.log().back(), c.line);
    else
        EXPECT_EQ(st.log().back(), "Measure:1");
    if (c.singleRefused) {
        EXPECT_EQ(reads(), 0);
        EXPECT_EQ(state.PintSUM, 7);
        EXPECT_EQ(state.PintRemove, 6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureLimits,
    ::testing::Values(
        FieldCase{"11", "0", "1000", "1", kChannels, true,
                  "積算数が1～10の範囲にないため計測が開始できません。"},
        FieldCase{"0", "0", "1000", "1", kChannels, true,
                  "積算数が1～10の範囲にないため計測が開始できません。"},
        FieldCase{"", "0", "1000", "1", kChannels, true,
                  "積算数が1～10の範囲にないため計測が開始できません。"},
        FieldCase{"3", "3", "1000", "1", kChannels, true, "除外数が積算数以上のため計測が開始できません。"},
        FieldCase{"3", "", "1000", "1", kChannels, true, "除外数が正しくないため計測が開始できません。"},
        FieldCase{"3", "0", "1000", "1", 0, true,
                  "チャンネル数が2～2048の範囲にないため計測が開始できません。"},
        FieldCase{"3", "0", "0", "1", kChannels, false, "計測間隔が1ms未満のため連続計測が開始できません。"},
        FieldCase{"3", "0", "", "1", kChannels, false, "計測間隔が正しくないため連続計測が開始できません。"},
        FieldCase{"3", "0", "1000", "", kChannels, false,
                  "計測回数が正しくないため連続計測が開始できません。"}));

// ------------------------------------------------------------- single save

TEST_F(Measure, SingleSaveSwitchesSavingOffAfterOneMeasurement) {
    // With the single-save box ticked, one finished measurement unticks saving; without it, saving
    // stays on.
    ui.chkFileSaveOne->setChecked(true);
    ui.chkFileSave->setChecked(true);
    f.btnMeasureOne_Click();
    EXPECT_FALSE(ui.chkFileSave->isChecked());

    ui.chkFileSaveOne->setChecked(false);
    ui.chkFileSave->setChecked(true);
    f.btnMeasureOne_Click();
    EXPECT_TRUE(ui.chkFileSave->isChecked());
}

// ---------------------------------------------- completion and saved rows

namespace {

// Measurement or result rows of a data file: the lines that start with their counter.
std::vector<std::vector<std::string>> rowsOf(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    const std::string text = TempDir::read(path);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        // A last line without a line end is still read.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        // Header lines do not start with a digit, so this check leaves the numbered rows.
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        std::vector<std::string> cells;
        std::size_t c = 0;
        while (true) {
            const std::size_t comma = line.find(',', c);
            // For the last cell comma is npos, and substr cuts the oversized length at the end of
            // the line. A trailing comma therefore gives an empty last cell.
            cells.push_back(line.substr(c, comma - c));
            if (comma == std::string::npos) break;
            c = comma + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace

// Adds what a measurement needs to produce estimates and write rows: references, a formula, a
// folder and saving switched on.
class MeasureSaved : public Measure {
protected:
    MeasureSaved() {
        // References and a formula whose value follows the sample: with four
        // channels 60 nm apart, widths of 120 nm smooth and difference over
        // one channel, and 660 nm is channel 1.
        state.PintWhite.fill(5000);
        state.PbolWhiteFlg1 = state.PbolDarkFlg1 = true;
        ui.txtSmo->setText("120");
        ui.txtSeg->setText("120");
        state.PbolDiff1 = true;
        ui.txtR1Base->setText("10");
        ui.txtR1Coef[0]->setText("1000");
        ui.txtR1Wave[0]->setText("660");
        ui.txtSaveFolder->setText(QString::fromStdString(st.dir.file("data")));
        ui.chkFileSave->setChecked(true);
    }
    // The path follows the station's current file name, so a test that looks at earlier files has
    // to put their name back first.
    std::string file(const std::string& prefix) const {
        return st.dir.file("data") + "/" + prefix + state.PstrFileName.toStdString();
    }
};

TEST_F(MeasureSaved, RowsOfTenFramesWithTwoRemovedHoldEightFrameEstimates) {
    // Kept because the rows lie under the name in force before the start, and file() uses
    // whichever name is current.
    const QString name = state.PstrFileName;
    state.PbolSUMCalc = true;
    ui.txtSUM->setText("10");
    ui.txtRemove->setText("2");
    ui.chkFileSaveOne->setChecked(true);
    f.btnMeasureOne_Click();

    // Single save switched saving off only after the rows were written.
    EXPECT_FALSE(ui.chkFileSave->isChecked());
    state.PstrFileName = name;
    const auto s = rowsOf(file("S"));
    const auto c = rowsOf(file("C"));
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(s[0][0], "1");
    EXPECT_EQ(c[0][0], "1");  // the result row and the measurement row share their number
    // Cell 3 holds the estimate of the measurement, cells 4 to 13 hold one for each of ten frame
    // slots, and the channel values begin at cell 14. The two removed frames leave their slots at
    // zero.
    EXPECT_EQ(s[0][4], "0.0000");
    EXPECT_EQ(s[0][5], "0.0000");
    for (int slot = 2; slot < 10; ++slot) EXPECT_NE(s[0][4 + slot], "0.0000") << slot;
    EXPECT_NE(s[0][4 + 2], s[0][4 + 9]);  // each kept frame has an estimate of its own
    EXPECT_EQ(s[0][14], std::to_string(state.PintDispVal[0]));
    EXPECT_EQ(c[0][3], ui.lblCalcAns1->text().toStdString());  // judged and shown: the final estimate
}

TEST_F(MeasureSaved, WithoutSummingTheLastFrameEstimateIsTheMeasurementEstimate) {
    ui.txtSUM->setText("3");
    f.btnMeasureOne_Click();
    const auto s = rowsOf(file("S"));
    ASSERT_EQ(s.size(), 1u);
    // Three frames fill slots 0 to 2, so slot 2 is the last frame, and without summing its
    // estimate is the final one.
    EXPECT_EQ(s[0][4 + 2], s[0][3]);
    EXPECT_NE(s[0][4 + 0], s[0][4 + 2]);
    EXPECT_EQ(s[0][4 + 3], "0.0000");  // slots above the frame count stay empty
}

TEST_F(MeasureSaved, ThousandMeasurementsOfACycleFillEveryFileOfTheSetAndNothingGrows) {
    ui.txtSUM->setText("2");
    ui.txtMeasureMaxNum->setText("1000");
    ui.txtTimer->setText("1");
    f.btnMeasure_Click();
    int ticks = 0;
    long residentAt200 = 0;
    // The bound of 1100 ends the loop even if the cycle never stops by itself.
    while (state.PbolMeasureFlg && ticks < 1100) {
        f.timer1_Tick();
        // Memory is read first after 200 ticks, when buffers that fill up early have had time to
        // settle. The check then covers the remaining 800 measurements and is skipped if the
        // reading is zero.
        if (++ticks == 200) residentAt200 = residentKiB();
    }
    // The extra tick is the one that finds the limit reached.
    EXPECT_EQ(ticks, 1001);
    if (residentAt200 > 0) {
        EXPECT_LT(residentKiB() - residentAt200, 4096) << "KiB grown over 800 measurements";
    }
    EXPECT_EQ(state.PlngMeasureNum, 1000);
    EXPECT_EQ(Form1Probe::fileSet(f).counter(), 1000);
    for (const char* prefix : {"S", "A", "D1_", "D2_", "C"}) {
        const auto rows = rowsOf(file(prefix));
        ASSERT_EQ(rows.size(), 1000u) << prefix;
        EXPECT_EQ(rows.back()[0], "1000") << prefix;
    }
    // What the station keeps per measurement is bounded: the log and the
    // estimate history hold their last 50 lines.
    EXPECT_LE(st.log().size(), 50u);
    // One more than the 50 lines, because a document whose text ends with a line break has an
    // empty last block.
    EXPECT_LE(ui.txtR1Ans->document()->blockCount(), 51);
}

// ------------------------------------------------- handshake and delays

struct HandshakeCase {
    const char* what;
    bool portOpen;
    bool pushed;  // started by the controller's trigger
    std::vector<std::string> sent;
    // With the port open the wait is 300 + 40 + 350 = 690 ms. With it closed the trigger delay
    // drops out, which leaves 390 ms.
    std::uint32_t beforeFirstFrame;  // trigger delay 300, lighting delay 40, spacing 350
};
void PrintTo(const HandshakeCase& c, std::ostream* os) { *os << c.what; }

class MeasureHandshake : public Measure, public ::testing::WithParamInterface<HandshakeCase> {};

TEST_P(MeasureHandshake, LineAndDelaysBeforeTheFirstFrame) {
    const auto& c = GetParam();
    st.serial.open = c.portOpen;
    // Drops what was sent before the start, so the comparison sees only the lines of this
    // measurement.
    st.serial.lines.clear();
    state.PbolPushFlag = c.pushed;
    ui.txtRSWait->setText("300");
    ui.txtAutoMeasureWait->setText("40");
    const std::uint32_t t0 = st.clock.tickCount();
    f.btnMeasureOne_Click();
    // A button start announces itself with "LF", while a start from the controller's trigger sends
    // nothing and still waits the trigger delay.
    EXPECT_EQ(st.serial.lines, c.sent);
    ASSERT_FALSE(frameTicks.empty());
    EXPECT_EQ(frameTicks[0] - t0, c.beforeFirstFrame);
    EXPECT_EQ(state.PbolPushFlag, c.pushed && !c.portOpen);  // only the handshake clears it
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureHandshake,
    ::testing::Values(HandshakeCase{"button start, port open", true, false, {"LF\r\n"}, 300 + 40 + 350},
                      HandshakeCase{"serial trigger, port open", true, true, {}, 300 + 40 + 350},
                      HandshakeCase{"port closed", false, false, {}, 40 + 350},
                      HandshakeCase{"port closed, flag left set", false, true, {}, 40 + 350}));

TEST_F(Measure, RefusedStartsSoundOnlyWhereTheOperatorMustAct) {
    state.PbolMeasureOne = true;
    f.btnMeasure_Click();  // continuous start during a single measurement: error sound
    EXPECT_EQ(st.sound.played.size(), 1u);
    state.PbolMeasureOne = false;

    // Eleven frames exceed the limit of ten, a setting the operator has to correct. A single start
    // refused because a measurement is running stays silent instead.
    ui.txtSUM->setText("11");
    f.btnMeasureOne_Click();  // a start that could not finish: error sound too
    EXPECT_EQ(st.sound.played.size(), 2u);
}
