// Form1's spectrometer operations: open and close, unit information,
// parameters, calibration coefficients and temperature, with the buttons of
// the parameter and DEBUG tabs; and the inert operations behind the hidden
// controls of the second spectrometer family and the excitation-light gate.

#include <algorithm>
#include <cmath>

#include "base/NumberFormat.h"
#include "base/TextEncoding.h"
#include "core/Form1.h"
#include "device/RcCodes.h"
#include "device/UnitRecords.h"
#include "screens/FormMenu.h"

namespace Lumedra {

namespace {

const char* const kConfirmCaption = "確認";
const char* const kAskParameters = "パラメータ設定を更新しますか？";

QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string text(const QLineEdit* field) { return field->text().toStdString(); }

// The width goes along because a record's text may fill its field without a closing zero.
QString unitText(const char* field, std::size_t width) { return qs(systemToUtf8(recordText(field, width))); }

// Whether a library call failed; a failure is logged with its code.
bool failed(Form1& form, const char* function, std::uint16_t code) {
    if (code == kRcSuccess) return false;
    form.dispStatus(qs(std::string("[ERROR] ") + function + " : code = " + formatInt(code) + " (" +
                       getError(code) + ")"));
    return true;
}

// One log line for a field whose text cannot be sent to the unit.
void reportRefused(Form1& form, const char* what, const std::string& value, const char* expected) {
    form.dispStatus(
        qs(std::string("[ERROR] ") + what + " : \"" + value + "\" は" + expected + "ではありません"));
}

// Empty after a refusal, which is already logged here; the caller has to test the result before
// using it.
std::optional<std::uint8_t> byteField(Form1& form, const QLineEdit* field, const char* what) {
    const auto value = parseUInt8(text(field));
    if (!value) reportRefused(form, what, text(field), "0～255 の整数");
    return value;
}

std::optional<double> coefficientField(Form1& form, const QLineEdit* field, const char* what) {
    auto value = parseDouble(text(field));
    // A text can parse to infinity or NaN; neither may reach the unit's coefficient memory, so
    // both are refused like a text that is no number.
    if (value && !std::isfinite(*value)) value.reset();
    if (!value) reportRefused(form, what, text(field), "数値");
    return value;
}

// Reported like the platform's parser does when a text holds no number.
const char* const kNotANumber = "入力文字列の形式が正しくありません。";

}  // namespace

// ------------------------------------------------------------ open, close

int Form1::open_device_productid() {
    // Lets go of whatever an earlier call opened, so the button can be pressed again. The
    // simulated spectrometer, for one, refuses a second open while the first still stands.
    close_device();
    DeviceHandle = services.rc->RC_OpenDevice();
    if (DeviceHandle == kRcInvalidHandle) {
        dispStatus(QStringLiteral("[ERROR] RC_OpenDevice"));
        const std::string reason = services.rc->lastLoadError();
        if (!reason.empty()) dispStatus(qs(reason));
        // The library reports failure with all bits set, but the station's mark for nothing open
        // is 0. Storing 0 keeps the failure value out of later calls, close_device included.
        DeviceHandle = kRcNullHandle;
        return 1;
    }
    dispStatus(QStringLiteral("DeviceHandle OK"));

    PipeHandle = services.rc->RC_OpenPipe(DeviceHandle);
    if (PipeHandle == kRcInvalidHandle) {
        dispStatus(QStringLiteral("[ERROR] RC_OpenPipe"));
        // A device without its pipe can deliver no frames, so the half-open state is undone: after
        // a return of 1 both handles are null and the next attempt starts from nothing.
        services.rc->RC_CloseDevice(DeviceHandle);
        DeviceHandle = kRcNullHandle;
        PipeHandle = kRcNullHandle;
        return 1;
    }
    dispStatus(QStringLiteral("PipeHandle OK"));
    return 0;
}

// Closes the pipe before the device it was opened on. It is also called with nothing open, as at
// the start of open_device_productid, and then passes null handles, which the simulated
// spectrometer ignores. Both handles are null afterwards, and the result is 0 in every case.
int Form1::close_device() {
    services.rc->RC_ClosePipe(PipeHandle);
    PipeHandle = kRcNullHandle;
    services.rc->RC_CloseDevice(DeviceHandle);
    DeviceHandle = kRcNullHandle;
    return 0;
}

// ------------------------------------------------------- unit information

int Form1::read_UnitInformation(RcHandle handle) {
    _tag_UnitInfo info{};
    if (failed(*this, "RC_ReadUnitInformation", services.rc->RC_ReadUnitInformation(handle, &info))) return 1;
    // The fields are filled only after a successful read; a failed one leaves the earlier texts
    // standing.
    ui.txtID->setText(unitText(info.UnitID, sizeof info.UnitID));
    // The menu screen may not exist, so its label is set only when it does. The model comes from
    // the first character of the ID alone.
    if (frmMenu) frmMenu->lblDeviceName->setText(qs(getSensorName(info.UnitID[0])));
    ui.txtSensorName->setText(unitText(info.SensorName, sizeof info.SensorName));
    ui.txtSerialNumber->setText(unitText(info.SerialNumber, sizeof info.SerialNumber));
    ui.txtWaveLower->setText(qs(formatInt(info.WaveLower)));
    ui.txtWaveUpper->setText(qs(formatInt(info.WaveUpper)));
    return 0;
}

// Read, change, write back: the library takes the record as a whole, so one built from the serial
// number alone would blank the ID, the sensor name, the wavelength limits and the reserved bytes.
// If the first read fails, nothing is written.
int Form1::write_UnitInformation(RcHandle handle) {
    _tag_UnitInfo info{};
    if (failed(*this, "RC_ReadUnitInformation", services.rc->RC_ReadUnitInformation(handle, &info))) return 1;
    putSerialNumber(info, utf8ToSystem(text(ui.txtSerialNumber)));
    if (failed(*this, "RC_WriteUnitInformation",
               services.rc->RC_WriteUnitInformation(handle, &info, kRcWriteEnable)))
        return 1;
    return 0;
}

// ------------------------------------------------------------- parameters

int Form1::get_Parameter(RcHandle handle) {
    _tag_UnitParam param{};
    if (failed(*this, "RC_GetParameter", services.rc->RC_GetParameter(handle, &param))) return 1;
    // The unit counts in microseconds and the field in whole milliseconds: 100000 shows as 100,
    // and 1500 shows as 1 because the division drops the rest.
    ui.txtParaTime->setText(qs(formatInt(param.IntegrationTime / 1000)));
    ui.txtParaGain->setText(qs(formatInt(param.Gain)));
    ui.txtParaEdge->setText(qs(formatInt(param.TriggerEdge)));
    ui.txtParaMode->setText(qs(formatInt(param.TriggerMode)));
    // The second pair of time and gain fields repeats the first; btnParaSet2_Click copies the
    // other way.
    ui.txtParaTime2->setText(ui.txtParaTime->text());
    ui.txtParaGain2->setText(ui.txtParaGain->text());
    return 0;
}

// Sends the four typed values on top of the parameters just read, so that the reserved byte goes
// back unchanged. Returns 1 if the read, a field or the write fails, and 0 once the unit has
// accepted the block.
int Form1::set_Parameter(RcHandle handle) {
    _tag_UnitParam param{};
    if (failed(*this, "RC_GetParameter", services.rc->RC_GetParameter(handle, &param))) return 1;

    // A field that does not fit its byte or the 32-bit time is refused, not
    // wrapped into another value the operator never typed.
    const auto timeUs = integrationTimeUs(text(ui.txtParaTime));
    // The limit follows from the 32-bit microsecond count: 4294967 ms is 4294967000 us and fits
    // under 4294967295, while 4294968 ms would not.
    if (!timeUs) reportRefused(*this, "積算時間", text(ui.txtParaTime), "0～4294967 ms の整数");
    const auto gain = byteField(*this, ui.txtParaGain, "ゲイン");
    const auto edge = byteField(*this, ui.txtParaEdge, "トリガエッジ");
    const auto mode = byteField(*this, ui.txtParaMode, "トリガモード");
    // Tested only after all four fields were parsed, so one press logs each bad field, and the
    // unit never gets a mixture of new and old values.
    if (!timeUs || !gain || !edge || !mode) return 1;

    param.IntegrationTime = *timeUs;
    param.Gain = *gain;
    param.TriggerEdge = *edge;
    param.TriggerMode = *mode;
    // Fitting a byte is not enough for the unit: a gain of 2 passes the field check, but the
    // simulated spectrometer answers it with an error code, which is logged here.
    if (failed(*this, "RC_SetParameter", services.rc->RC_SetParameter(handle, &param))) return 1;
    return 0;
}

// -------------------------------------------------- calibration, temperature

int Form1::read_CalibrationValue(RcHandle handle) {
    RcCalibration block{};
    if (failed(*this, "RC_ReadCalibrationValue", services.rc->RC_ReadCalibrationValue(handle, &block)))
        return 1;
    ui.txtCalibA->setText(qs(formatGeneral(block.value[0])));
    // Coefficient A sits at index 0, so field k of the B row takes index k + 1: txtCalibB[0] shows
    // B1 from value[1].
    for (std::size_t k = 0; k < ui.txtCalibB.size(); ++k)
        ui.txtCalibB[k]->setText(qs(formatGeneral(block.value[k + 1])));
    return 0;
}

int Form1::write_CalibrationValue(RcHandle handle) {
    RcCalibration block{};
    if (failed(*this, "RC_ReadCalibrationValue", services.rc->RC_ReadCalibrationValue(handle, &block)))
        return 1;

    // Names and fields share the order of the calibration block, A and then B1 to B5. The loop
    // uses one index for all three, so they have to be changed together.
    static const char* const names[6] = {"補正係数A",  "補正係数B1", "補正係数B2",
                                         "補正係数B3", "補正係数B4", "補正係数B5"};
    const QLineEdit* const fields[6] = {ui.txtCalibA,    ui.txtCalibB[0], ui.txtCalibB[1],
                                        ui.txtCalibB[2], ui.txtCalibB[3], ui.txtCalibB[4]};
    bool allParsed = true;
    for (int k = 0; k < 6; ++k) {
        // Runs for each of the six fields even after a bad one, so that all refusals are logged in
        // one go. Good values may already be in the block by then, but it is a local copy and is
        // dropped when any field failed.
        const auto value = coefficientField(*this, fields[k], names[k]);
        if (value) block.value[k] = *value;
        allParsed = allParsed && value.has_value();
    }
    if (!allParsed) return 1;

    if (failed(*this, "RC_WriteCalibrationValue",
               services.rc->RC_WriteCalibrationValue(handle, &block, kRcWriteEnable)))
        return 1;
    return 0;
}

int Form1::measure_temperature(RcHandle handle) {
    // Cleared first, so that a failed call leaves dashes on the screen rather than an old
    // temperature that looks current.
    ui.txtTemp->setText(QStringLiteral("---"));
    double celsius = 0.0;
    if (failed(*this, "RC_GetTemperature", services.rc->RC_GetTemperature(handle, &celsius))) return 1;
    ui.txtTemp->setText(qs(formatGeneral(celsius)));
    return 0;
}

// ---------------------------------------------------------------- buttons

void Form1::btnUSB_Click() { iResult = open_device_productid(); }

// No button checks for an open device. With none open, the null handle goes to the library, and
// the code it returns is logged like any other failure.
void Form1::btnUnitRead_Click() { iResult = read_UnitInformation(DeviceHandle); }

// Asks first because the write changes the unit's own memory. Declining leaves both the unit and
// iResult as they were.
void Form1::btnUnitWrite_Click() {
    if (!services.dialogs->askYesNo("ユニット情報を更新しますか？", kConfirmCaption)) return;
    iResult = write_UnitInformation(DeviceHandle);
}

void Form1::btnParaGet_Click() { iResult = get_Parameter(DeviceHandle); }

void Form1::btnParaSet2_Click() {
    // Copied before the question because set_Parameter reads the first pair of fields, not this
    // one. Trigger edge and mode still come from their own fields, and declining leaves the copied
    // texts in place.
    ui.txtParaTime->setText(ui.txtParaTime2->text());
    ui.txtParaGain->setText(ui.txtParaGain2->text());
    if (!services.dialogs->askYesNo(kAskParameters, kConfirmCaption)) return;
    iResult = set_Parameter(DeviceHandle);
}

void Form1::btnParaSet_Click() {
    if (!services.dialogs->askYesNo(kAskParameters, kConfirmCaption)) return;
    iResult = set_Parameter(DeviceHandle);
    ui.txtParaTimeDefault->setText(ui.txtParaTime->text());
}

void Form1::btnCalibRead_Click() { iResult = read_CalibrationValue(DeviceHandle); }

void Form1::btnCalibWrite_Click() {
    if (!services.dialogs->askYesNo("補正係数を更新しますか？", kConfirmCaption)) return;
    iResult = write_CalibrationValue(DeviceHandle);
}

void Form1::btnTemp_Click() { iResult = measure_temperature(DeviceHandle); }

// ------------------------------------- second spectrometer family (inert)

int Form1::pma_open_device(std::uint16_t) { return 0; }
int Form1::pma_close_device(std::uint16_t) { return 0; }
int Form1::pma_read_UnitInformation(std::uint16_t) { return 0; }
int Form1::pma_get_Parameter(std::uint16_t) { return 0; }
int Form1::pma_set_Parameter(std::uint16_t) { return 0; }
int Form1::pma_set_shutter(std::uint16_t) { return 0; }

// Returns 0 when all settings can be used and -1 at the first that cannot. A combo box with
// nothing chosen has index -1. Text that is no number is also logged; a missing choice or a number
// out of range is not, and only the return value tells the caller.
int Form1::checkPMAParameter() {
    if (ui.cboPMAAmpGain->currentIndex() < 0 || ui.cboPMA2Power->currentIndex() < 0 ||
        ui.cboPMA2Gain->currentIndex() < 0)
        return -1;
    const auto exposure = parseInt32(text(ui.txtPMAExposureTime));
    if (!exposure) {
        dispStatus(
            qs(std::string("分光器パラメータの露光時間に数値以外が入力されました。\r\n") + kNotANumber));
        return -1;
    }
    // Both ends are allowed: 19 and 32767 pass, 18 and 32768 do not.
    if (*exposure < 19 || *exposure > 32767) return -1;
    const auto pixelClock = parseInt32(text(ui.txtPMAPixelClock));
    if (!pixelClock) {
        dispStatus(qs(std::string("分光器パラメータのピクセルクロック時間に数値以外が入力されました。\r\n") +
                      kNotANumber));
        return -1;
    }
    if (*pixelClock < 1 || *pixelClock > 128) return -1;
    return 0;
}

void Form1::btnPMASet_Click() {
    // The check comes before the question, so the operator is never asked to confirm values that
    // would then be refused.
    if (checkPMAParameter() == -1) {
        subBeepError();
        return;
    }
    if (!services.dialogs->askYesNo(kAskParameters, kConfirmCaption)) return;
    iResult = pma_set_Parameter(DeviceID);
    iResult = pma_get_Parameter(DeviceID);
}

// ------------------------------------------- excitation-light gate (inert)

bool Form1::gateMoveRelLwl(int) { return true; }
bool Form1::gateMotorSpeed() { return true; }
bool Form1::gateOriginCalibration() { return true; }
bool Form1::gateZeroReturn() { return true; }

bool Form1::gateMotorBusyCheck(int ms) {
    // A negative time must not reach the cast: -1 would become 4294967295 as an unsigned count.
    if (ms > 0) pause(static_cast<std::uint32_t>(ms));
    return true;
}

// Moves are relative, so the typed wavelength is passed on as its distance from PintLwlOld. The
// result is true whether or not the field held a number.
bool Form1::gateMeasureInit() {
    // Runs before every inspection measurement: a field without a number
    // requests no move rather than stopping the measurement.
    if (const auto lwl = parseInt32(text(ui.txtGateLwl))) gateMoveRelLwl(*lwl - PintLwlOld);
    return true;
}

void Form1::btnGateLwl_Click() {
    const auto typed = parseInt32(text(ui.txtGateLwl));
    if (!typed) {
        reportRefused(*this, "長波長端", text(ui.txtGateLwl), "整数");
        return;
    }
    // Pulls the typed wavelength into the range of the gate. If the limits were 400 and 700, 350
    // would become 400 and 720 would become 700. The field is then rewritten, so the operator sees
    // the value actually used.
    const int lwl = std::min(std::max(*typed, PintGateBaseSwl), PintGateBaseLwl);
    ui.txtGateLwl->setText(qs(formatInt(lwl)));
    gateMoveRelLwl(lwl - PintLwlOld);
}

// Closing is a move to the lower limit that btnGateLwl_Click allows, again given as a distance
// from PintLwlOld.
void Form1::btnGateClose_Click() { gateMoveRelLwl(PintGateBaseSwl - PintLwlOld); }

void Form1::btnGateStepperReset_Click() { gateOriginCalibration(); }

void Form1::btnGatePicReset_Click() {
    if (!serialOpen()) {
        services.dialogs->showMessage("RS-232Cが接続されていません", kConfirmCaption, MessageIcon::None);
        return;
    }
    // These three go out with CR LF alone: the line-writing operation adds the LF.
    for (const std::string& command :
         {std::string("RESET"), "SLAMP," + text(ui.txtRSSendSL), "STIME," + text(ui.txtRSSendST)}) {
        // The list is complete before the first command goes out, so both field texts are read
        // once, ahead of the pauses.
        serialWriteLine(command + "\r");
        // Spaces the commands out; it also follows the last one, so the speed setting below does
        // not come straight after it.
        pause(100);
    }
    gateMotorSpeed();
}

}  // namespace Lumedra
