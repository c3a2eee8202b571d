/*
 * Checks how Form1 operates the spectrometer through the RC library and how it reports the outcome
 * in its fields and its log. A scripted library plays the unit: a test sets its records, failure
 * switches and return codes, drives the form, then compares the recorded library calls with the
 * text on the form. Button handlers take the next queued dialog answer, and a question with none
 * queued counts as No. Handles live in the shared form state, so a test that needs the unit opens
 * it first. The last test uses the simulator instead.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "device/SimulatedSpectrometer.h"
#include "screens/FormMenu.h"
#include "support/ScriptedRcLibrary.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// Members initialise in declaration order, and the constructor relies on it: rc is allocated
// first, st then takes ownership of the same object, and f, state and ui bind to the form that st
// built. Moving rc below st would hand st the address of an unbound reference.
struct DeviceOps : ::testing::Test {
    DeviceOps() : rc(*new ScriptedRcLibrary), st(std::unique_ptr<RcLibrary>(&rc)) {
        // The body runs after the members are bound, so f is ready here. read_UnitInformation
        // writes the model name to a label on this menu, so the menu has to exist before a unit is
        // read.
        Form1Probe::menu(f) = new FormMenu(&f, st.dialogs);
    }
    // The connection sequence of start-up and of the menu screen's check.
    void connect() {
        // Each step overwrites iResult, so afterwards it holds the result of set_Parameter alone.
        // The steps go on even when the open failed, and then work on a null handle.
        state.iResult = f.open_device_productid();
        state.iResult = f.read_UnitInformation(state.DeviceHandle);
        state.iResult = f.read_CalibrationValue(state.DeviceHandle);
        state.iResult = f.get_Parameter(state.DeviceHandle);
        // get_Parameter has just filled txtParaTime from the unit. Putting the default there
        // before set_Parameter runs makes the default the time that is sent.
        ui.txtParaTime->setText(ui.txtParaTimeDefault->text());
        state.iResult = f.set_Parameter(state.DeviceHandle);
    }
    // A failed ASSERT leaves this helper but not the test that called it.
    void open() { ASSERT_EQ(f.open_device_productid(), 0); }
    // Each comparison adds 0 or 1, so a log line that holds the text twice still counts once.
    int linesWith(const std::string& text) const {
        int n = 0;
        for (const auto& l : st.log()) n += l.find(text) != std::string::npos;
        return n;
    }

    ScriptedRcLibrary& rc;  // owned by the station
    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
};

}  // namespace

TEST_F(DeviceOps, NoDeviceReportsEveryStepAndSendsNothing) {
    rc.noDevice = true;
    ui.txtParaTimeDefault->setText("");  // would be refused if it were ever parsed
    connect();
    EXPECT_EQ(state.DeviceHandle, kRcNullHandle);
    EXPECT_EQ(state.PipeHandle, kRcNullHandle);
    // Five steps give five lines, and the last one comes from set_Parameter: it reads the current
    // record before it parses the fields, and that read already fails. The empty time therefore
    // adds no line of its own.
    EXPECT_EQ(st.log(), (std::vector<std::string>{
                            "[ERROR] RC_OpenDevice",
                            "[ERROR] RC_ReadUnitInformation : code = 1 (USBDEV_INVALID_HANDLE)",
                            "[ERROR] RC_ReadCalibrationValue : code = 1 (USBDEV_INVALID_HANDLE)",
                            "[ERROR] RC_GetParameter : code = 1 (USBDEV_INVALID_HANDLE)",
                            "[ERROR] RC_GetParameter : code = 1 (USBDEV_INVALID_HANDLE)",
                        }));
    EXPECT_EQ(rc.count("RC_SetParameter"), 0);
    EXPECT_EQ(rc.count("RC_OpenPipe"), 0);
    EXPECT_EQ(state.iResult, 1);
}

TEST_F(DeviceOps, AMissingLibraryIsExplainedAfterTheFailedOpen) {
    rc.noDevice = true;
    rc.loadError = "rcu1a.dll を読み込めません: C:\\Tavrilo\\rcu1a.dll";
    EXPECT_EQ(f.open_device_productid(), 1);
    // The loader's text follows the usual error as a second line, unchanged.
    EXPECT_EQ(st.log(), (std::vector<std::string>{"[ERROR] RC_OpenDevice", rc.loadError}));
}

TEST_F(DeviceOps, OpenClosesFirstAndAFailedPipeLeavesNothingOpen) {
    open();
    EXPECT_EQ(st.log(), (std::vector<std::string>{"DeviceHandle OK", "PipeHandle OK"}));
    EXPECT_EQ(state.DeviceHandle, rc.deviceHandle);
    EXPECT_EQ(state.PipeHandle, rc.pipeHandle);
    // The two close calls come even before a first open, when there is nothing to close; they then
    // receive the null handle.
    EXPECT_EQ(rc.calls,
              (std::vector<std::string>{"RC_ClosePipe", "RC_CloseDevice", "RC_OpenDevice", "RC_OpenPipe"}));

    rc.noPipe = true;
    EXPECT_EQ(f.open_device_productid(), 1);
    EXPECT_TRUE(st.logContains("[ERROR] RC_OpenPipe"));
    EXPECT_EQ(state.DeviceHandle, kRcNullHandle);
    EXPECT_EQ(state.PipeHandle, kRcNullHandle);
    // Two pipe closes: the null one from the first open, and the real pipe at the start of the
    // second. The failed RC_OpenPipe leaves no new pipe to close.
    EXPECT_EQ(rc.closedPipes, (std::vector<RcHandle>{kRcNullHandle, rc.pipeHandle}));
    // Three device closes: null at the first open, the old device at the start of the second, and
    // the newly opened device once its pipe has failed. Without the last one the unit would stay
    // claimed with no pipe to read from.
    EXPECT_EQ(rc.closedDevices, (std::vector<RcHandle>{kRcNullHandle, rc.deviceHandle, rc.deviceHandle}));
    EXPECT_FALSE(rc.isOpen());

    EXPECT_EQ(f.close_device(), 0);  // closing twice is harmless
    // The null handle shows that the earlier cleanup reset the state; a stale value here would
    // mean closing the same device twice.
    EXPECT_EQ(rc.closedDevices.back(), kRcNullHandle);
}

TEST_F(DeviceOps, UnitInformationFillsTheFieldsAndNamesTheModel) {
    // The texts fill their fields of 8, 16 and 8 characters completely, so the form has to stop at
    // the field length. Reading on to a zero byte would run past the field.
    rc.setUnitInfo("b1234567", "ABCDEFGHIJKLMNOP", "SN123456", 900, 1700);  // no terminators
    open();
    ASSERT_EQ(f.read_UnitInformation(state.DeviceHandle), 0);
    EXPECT_EQ(ui.txtID->text(), "b1234567");
    EXPECT_EQ(Form1Probe::menu(f)->lblDeviceName->text(), "C11008MA RC-SWNIR");
    EXPECT_EQ(ui.txtSensorName->text(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(ui.txtSerialNumber->text(), "SN123456");
    EXPECT_EQ(ui.txtWaveLower->text(), "900");
    EXPECT_EQ(ui.txtWaveUpper->text(), "1700");

    // The first character is matched exactly: a capital B or an unknown letter gives an empty
    // name, which also replaces the name left by the previous unit.
    for (const char* id : {"B0000001", "x0000001"}) {
        rc.setUnitInfo(id, "S", "1", 340, 780);
        ASSERT_EQ(f.read_UnitInformation(state.DeviceHandle), 0);
        EXPECT_EQ(Form1Probe::menu(f)->lblDeviceName->text(), "") << id;
    }
    rc.setUnitInfo("c1", "VIS", "77", 340, 780);
    ASSERT_EQ(f.read_UnitInformation(state.DeviceHandle), 0);
    EXPECT_EQ(ui.txtID->text(), "c1");
    EXPECT_EQ(Form1Probe::menu(f)->lblDeviceName->text(), "C11007MA RC-VIS");

    // Code 21 makes the next read fail although a different record is waiting. If the form copied
    // fields before checking the code, b9 and 2 would show up below.
    rc.codes["RC_ReadUnitInformation"] = {21};
    rc.setUnitInfo("b9", "OTHER", "99", 1, 2);
    EXPECT_EQ(f.read_UnitInformation(state.DeviceHandle), 1);
    EXPECT_EQ(ui.txtID->text(), "c1");  // a failed read changes no field
    EXPECT_EQ(ui.txtWaveUpper->text(), "780");
    EXPECT_TRUE(st.logContains("[ERROR] RC_ReadUnitInformation : code = 21 (USBDEV_BULK_READ_ERROR)"));
}

TEST_F(DeviceOps, SerialNumberIsWrittenAsEightBytesAfterYes) {
    rc.setUnitInfo("c0700412", "SENSOR", "OLD", 340, 780);
    // Finding this byte again in the write shows that the record is read from the unit first and
    // then sent back with a new serial number.
    rc.unitInfo.Reserved[3] = 0x42;
    open();
    struct Case {
        const char* typed;
        const char bytes[8];
    };
    // Five characters are padded with zero bytes, eleven are cut to the first eight, and an empty
    // field becomes eight zeros, so nothing of the old number remains.
    for (const Case& c : {Case{"ABCDE", {'A', 'B', 'C', 'D', 'E', 0, 0, 0}},
                          Case{"123456789AB", {'1', '2', '3', '4', '5', '6', '7', '8'}},
                          Case{"", {0, 0, 0, 0, 0, 0, 0, 0}}}) {
        ui.txtSerialNumber->setText(c.typed);
        // An answer is used up by its question, so the list is set again for each click. The click
        // after the loop finds it empty.
        st.dialogs.answers = {true};
        f.btnUnitWrite_Click();
        ASSERT_FALSE(rc.unitInfoWrites.empty());
        const _tag_UnitInfo& sent = rc.unitInfoWrites.back();
        EXPECT_EQ(std::memcmp(sent.SerialNumber, c.bytes, 8), 0) << c.typed;
        EXPECT_EQ(std::string(sent.UnitID, 8), "c0700412");
        EXPECT_EQ(sent.Reserved[3], 0x42);
        EXPECT_EQ(sent.WaveUpper, 780);
    }
    // Parentheses make three copies of the enable value, one for each write. Braces would make a
    // two-element list of 3 and the value.
    EXPECT_EQ(rc.writeEnables, (std::vector<std::uint8_t>(3, kRcWriteEnable)));
    EXPECT_EQ(st.dialogs.questions.back(), "確認:ユニット情報を更新しますか？");

    f.btnUnitWrite_Click();  // No: nothing is read or sent
    EXPECT_EQ(rc.unitInfoWrites.size(), 3u);
}

TEST_F(DeviceOps, ParametersShowWholeMillisecondsAndAreSentInMicroseconds) {
    // 1500 microseconds show as 1 because the fraction of a millisecond is dropped. The same read
    // fills the second pair of time and gain fields.
    rc.param = {1500, 1, 0, 255, 0x77};
    open();
    ASSERT_EQ(f.get_Parameter(state.DeviceHandle), 0);
    EXPECT_EQ(ui.txtParaTime->text(), "1");
    EXPECT_EQ(ui.txtParaGain->text(), "1");
    EXPECT_EQ(ui.txtParaEdge->text(), "0");
    EXPECT_EQ(ui.txtParaMode->text(), "255");
    EXPECT_EQ(ui.txtParaTime2->text(), "1");
    EXPECT_EQ(ui.txtParaGain2->text(), "1");

    ui.txtParaTime->setText("100");
    ui.txtParaGain->setText("0");
    ui.txtParaEdge->setText("1");
    ASSERT_EQ(f.set_Parameter(state.DeviceHandle), 0);
    ASSERT_EQ(rc.parameterSets.size(), 1u);
    const _tag_UnitParam& sent = rc.parameterSets[0];
    EXPECT_EQ(sent.IntegrationTime, 100000u);
    EXPECT_EQ(sent.Gain, 0);
    EXPECT_EQ(sent.TriggerEdge, 1);
    EXPECT_EQ(sent.TriggerMode, 255);
    EXPECT_EQ(sent.Reserved, 0x77);  // carried through as read

    // 4294967 * 1000 = 4294967000 still fits below the 32-bit maximum of 4294967295. One
    // millisecond more would give 4294968000, which the next test expects to be refused.
    ui.txtParaTime->setText("4294967");  // the longest time the record holds
    ASSERT_EQ(f.set_Parameter(state.DeviceHandle), 0);
    EXPECT_EQ(rc.parameterSets.back().IntegrationTime, 4294967000u);

    // The form's function returns 1 for the failure, not the library's code; the code and its name
    // go to the log. Code 4 has no name in the table, so it is logged as unknown.
    rc.codes["RC_SetParameter"] = {102};
    EXPECT_EQ(f.set_Parameter(state.DeviceHandle), 1);
    EXPECT_TRUE(st.logContains("[ERROR] RC_SetParameter : code = 102 (USBDEV_TIME_UNDER_ERROR)"));
    rc.codes["RC_GetParameter"] = {4};
    EXPECT_EQ(f.get_Parameter(state.DeviceHandle), 1);
    EXPECT_TRUE(st.logContains("[ERROR] RC_GetParameter : code = 4 (unknown)"));
}

TEST_F(DeviceOps, ParameterFieldsThatDoNotFitAreRefusedAndNothingIsSent) {
    open();
    // A row has one bad field, and line is the field name expected in the log, so a refusal that
    // blames the wrong field is noticed.
    struct Case {
        const char *time, *gain, *edge, *mode, *line;
    };
    for (const Case& c : {Case{"4294968", "0", "0", "0", "積算時間"}, Case{"", "0", "0", "0", "積算時間"},
                          Case{"-1", "0", "0", "0", "積算時間"}, Case{"100", "256", "0", "0", "ゲイン"},
                          Case{"100", "", "0", "0", "ゲイン"}, Case{"100", "0", "-1", "0", "トリガエッジ"},
                          Case{"100", "0", "0", "x", "トリガモード"}}) {
        ui.txtParaTime->setText(c.time);
        ui.txtParaGain->setText(c.gain);
        ui.txtParaEdge->setText(c.edge);
        ui.txtParaMode->setText(c.mode);
        // The log grows from row to row and several rows share a field name, so the check compares
        // the count before and after and expects exactly one new line.
        const int before = linesWith(c.line);
        EXPECT_EQ(f.set_Parameter(state.DeviceHandle), 1)
            << c.line << " " << c.time << c.gain << c.edge << c.mode;
        EXPECT_EQ(linesWith(c.line), before + 1) << c.line;
    }
    EXPECT_EQ(rc.count("RC_SetParameter"), 0);
}

TEST_F(DeviceOps, ParaSet2CopiesIntoTheParameterTabEvenWhenTheAnswerIsNo) {
    open();
    ui.txtParaTime->setText("100");
    ui.txtParaGain->setText("0");
    ui.txtParaTime2->setText("250");
    ui.txtParaGain2->setText("1");
    // The copy into the parameter tab happens before the question, so a No does not undo it. The
    // missing RC_GetParameter call shows that the update stopped before its first step.
    f.btnParaSet2_Click();
    EXPECT_EQ(ui.txtParaTime->text(), "250");
    EXPECT_EQ(ui.txtParaGain->text(), "1");
    EXPECT_EQ(st.dialogs.questions, std::vector<std::string>{"確認:パラメータ設定を更新しますか？"});
    EXPECT_EQ(rc.count("RC_GetParameter"), 0);

    // set_Parameter parses edge and mode too and refuses text that does not fit, so both get a
    // valid number before the confirmed click.
    ui.txtParaEdge->setText("0");
    ui.txtParaMode->setText("0");
    st.dialogs.answers = {true};
    f.btnParaSet2_Click();
    ASSERT_EQ(rc.parameterSets.size(), 1u);
    EXPECT_EQ(rc.parameterSets[0].IntegrationTime, 250000u);
    EXPECT_EQ(rc.parameterSets[0].Gain, 1);
}

TEST_F(DeviceOps, ParaSetKeepsTheTimeAsDefaultWhetherOrNotTheUnitTookIt) {
    ui.txtParaTime->setText("300");
    st.dialogs.answers = {true};
    // After a Yes the default takes over the typed time even though the update fails at its first
    // read on the null handle.
    f.btnParaSet_Click();  // the device is closed
    EXPECT_EQ(ui.txtParaTimeDefault->text(), "300");
    EXPECT_EQ(state.iResult, 1);
    EXPECT_TRUE(st.logContains("[ERROR] RC_GetParameter : code = 1 (USBDEV_INVALID_HANDLE)"));

    ui.txtParaTime->setText("400");
    f.btnParaSet_Click();  // No
    EXPECT_EQ(ui.txtParaTimeDefault->text(), "300");
}

TEST_F(DeviceOps, CalibrationBlockIsShownInTheGeneralFormAndWrittenBack) {
    // The first value goes to txtCalibA and value[i + 1] to txtCalibB[i]. The numbers cover plain
    // decimals, a bare zero, and exponents written with a capital E and at least two digits, so
    // 2.0e-5 reads 2E-05.
    rc.calibration = {{340.5, 0.859375, -1.5e-8, 0.0, 2.0e-5, 123456.0}};
    open();
    ASSERT_EQ(f.read_CalibrationValue(state.DeviceHandle), 0);
    EXPECT_EQ(ui.txtCalibA->text(), "340.5");
    EXPECT_EQ(ui.txtCalibB[0]->text(), "0.859375");
    EXPECT_EQ(ui.txtCalibB[1]->text(), "-1.5E-08");
    EXPECT_EQ(ui.txtCalibB[2]->text(), "0");
    EXPECT_EQ(ui.txtCalibB[3]->text(), "2E-05");
    EXPECT_EQ(ui.txtCalibB[4]->text(), "123456");

    // The first and last coefficients change and the rest stay as displayed. A write parses the
    // text fields, so the untouched -1.5E-08 has to turn back into the same double.
    ui.txtCalibA->setText("341.25");
    ui.txtCalibB[4]->setText("-7e-3");
    st.dialogs.answers = {true};
    f.btnCalibWrite_Click();
    EXPECT_EQ(st.dialogs.questions.back(), "確認:補正係数を更新しますか？");
    ASSERT_EQ(rc.calibrationWrites.size(), 1u);
    EXPECT_EQ(rc.calibrationWrites[0].value[0], 341.25);
    EXPECT_EQ(rc.calibrationWrites[0].value[2], -1.5e-8);
    EXPECT_EQ(rc.calibrationWrites[0].value[5], -7e-3);
    EXPECT_EQ(rc.writeEnables, std::vector<std::uint8_t>{kRcWriteEnable});
}

TEST_F(DeviceOps, CalibrationFieldsWithoutANumberAreRefused) {
    open();
    // The read fills the coefficient fields, so that the one spoiled below is the reason for the
    // refusal.
    ASSERT_EQ(f.read_CalibrationValue(state.DeviceHandle), 0);
    // The first four texts contain no digits; 1e999 is well formed but beyond the range of a
    // double.
    for (const char* bad : {"", "-", ".", "abc", "1e999"}) {
        ui.txtCalibB[2]->setText(bad);
        // Index 2 is reported as B3 because the labels count from one.
        const int before = linesWith("補正係数B3");
        EXPECT_EQ(f.write_CalibrationValue(state.DeviceHandle), 1) << bad;
        EXPECT_EQ(linesWith("補正係数B3"), before + 1) << bad;
    }
    EXPECT_TRUE(rc.calibrationWrites.empty());
}

TEST_F(DeviceOps, TemperatureShowsTheReadingOrStaysAtThePlaceholder) {
    rc.temperature = 24.8125;
    open();
    f.btnTemp_Click();
    EXPECT_EQ(ui.txtTemp->text(), "24.8125");
    // A failure has to replace the previous 24.8125, or an old reading would pass for a current
    // one.
    rc.codes["RC_GetTemperature"] = {107};
    f.btnTemp_Click();
    EXPECT_EQ(ui.txtTemp->text(), "---");
    EXPECT_EQ(state.iResult, 1);
    EXPECT_EQ(st.log().back(), "[ERROR] RC_GetTemperature : code = 107 (USBDEV_GET_TEMP_ERROR)");
}

TEST_F(DeviceOps, PmaCheckRefusesMissingChoicesAndOutOfRangeNumbers) {
    for (QComboBox* box : {ui.cboPMAAmpGain, ui.cboPMA2Power, ui.cboPMA2Gain}) {
        box->addItems({"0", "1"});
        // Adding items to an empty QComboBox selects the first one, so the choice is cleared
        // explicitly.
        box->setCurrentIndex(-1);
    }
    ui.txtPMAExposureTime->setText("100");
    ui.txtPMAPixelClock->setText("10");
    EXPECT_EQ(f.checkPMAParameter(), -1);  // nothing chosen yet
    for (QComboBox* box : {ui.cboPMAAmpGain, ui.cboPMA2Power, ui.cboPMA2Gain}) box->setCurrentIndex(0);
    EXPECT_EQ(f.checkPMAParameter(), 0);

    struct Case {
        const char *exposure, *clock;
        int result;
    };
    // Both ends are accepted: 19 to 32767 for the exposure and 1 to 128 for the clock. The refused
    // rows lie one step outside.
    for (const Case& c : {Case{"19", "1", 0}, Case{"32767", "128", 0}, Case{"18", "1", -1},
                          Case{"32768", "1", -1}, Case{"19", "0", -1}, Case{"19", "129", -1}}) {
        ui.txtPMAExposureTime->setText(c.exposure);
        ui.txtPMAPixelClock->setText(c.clock);
        EXPECT_EQ(f.checkPMAParameter(), c.result) << c.exposure << " " << c.clock;
    }
    // Missing choices and out-of-range numbers are refused without a log line, unlike the empty
    // fields below.
    EXPECT_TRUE(st.log().empty());

    ui.txtPMAExposureTime->setText("");
    EXPECT_EQ(f.checkPMAParameter(), -1);
    EXPECT_EQ(st.log().at(0), "分光器パラメータの露光時間に数値以外が入力されました。");
    ui.txtPMAExposureTime->setText("100");
    ui.txtPMAPixelClock->setText("");
    EXPECT_EQ(f.checkPMAParameter(), -1);
    EXPECT_TRUE(st.logContains("分光器パラメータのピクセルクロック時間に数値以外が入力されました。"));

    ui.txtPMAPixelClock->setText("10");
    // Both numbers are valid again, so the click gets as far as the question.
    f.btnPMASet_Click();
    EXPECT_EQ(st.dialogs.questions, std::vector<std::string>{"確認:パラメータ設定を更新しますか？"});
}

TEST_F(DeviceOps, GateLongEndIsKeptWithinTheGateRange) {
    state.PintGateBaseSwl = 300;
    state.PintGateBaseLwl = 500;
    // 700 lies above the long limit and becomes 500, 100 lies below the short limit and becomes
    // 300, and 420 stays.
    for (auto [typed, kept] : {std::pair{"700", "500"}, {"100", "300"}, {"420", "420"}}) {
        ui.txtGateLwl->setText(typed);
        f.btnGateLwl_Click();
        EXPECT_EQ(ui.txtGateLwl->text(), kept);
    }
    ui.txtGateLwl->setText("");
    f.btnGateLwl_Click();
    // The one line comes from the empty field, which also shows that the corrections above were
    // silent.
    EXPECT_EQ(st.log().size(), 1u);
    EXPECT_TRUE(f.gateMeasureInit());
}

TEST_F(DeviceOps, PicResetNeedsTheSerialLink) {
    // With no open serial link the click ends at a message and sends no line.
    f.btnGatePicReset_Click();
    EXPECT_EQ(st.dialogs.messages, std::vector<std::string>{"確認:RS-232Cが接続されていません"});
    EXPECT_TRUE(st.serial.lines.empty());
}

TEST_F(DeviceOps, PicResetSendsItsThreeCommandsWithCrLfAndPauses) {
    st.serial.open = true;
    ui.txtRSSendSL->setText("2");
    ui.txtRSSendST->setText("1500");
    // Taking the difference leaves out whatever was slept on this clock before the click.
    const auto before = st.clock.totalSlept();
    f.btnGatePicReset_Click();
    // The line-writing operation adds the LF, so each command ends in CR LF on the line.
    EXPECT_EQ(st.serial.lines, (std::vector<std::string>{"RESET\r", "SLAMP,2\r", "STIME,1500\r"}));
    EXPECT_EQ(st.clock.totalSlept() - before, 300u);
}

#ifndef _WIN32  // on Windows the station loads rcu1a.dll instead
TEST(StationLibrary, OffWindowsTheStationTalksToTheSimulatorFacingASample) {
    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    Form1Probe::menu(f) = new FormMenu(&f, st.dialogs);
    // The cast shows which library the station made for itself. The object belongs to st.rc, so
    // sim may be used after close_device but not after st is gone.
    auto* sim = dynamic_cast<SimulatedSpectrometer*>(st.rc.get());
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->facing(), SimulatedSpectrometer::Target::Sample);

    ASSERT_EQ(f.open_device_productid(), 0);
    ASSERT_EQ(f.read_UnitInformation(state.DeviceHandle), 0);
    EXPECT_EQ(Form1Probe::menu(f)->lblDeviceName->text(), "C11007MA RC-VIS");
    EXPECT_EQ(ui.txtWaveLower->text(), "340");
    ASSERT_EQ(f.get_Parameter(state.DeviceHandle), 0);
    // get_Parameter has filled gain, edge and mode from the unit, so replacing the time is enough
    // for a valid record.
    ui.txtParaTime->setText("150");
    ASSERT_EQ(f.set_Parameter(state.DeviceHandle), 0);
    EXPECT_EQ(sim->parameters().IntegrationTime, 150000u);
    ASSERT_EQ(f.measure_temperature(state.DeviceHandle), 0);
    EXPECT_NE(ui.txtTemp->text(), "---");
    f.close_device();
    EXPECT_FALSE(sim->isOpen());
}
#endif
