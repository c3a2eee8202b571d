// Measurement control and acquisition: the continuous and single cycles, the
// handshake and delays before a measurement, the paced frame loop, and the
// reading, summing and completion of the frames of one measurement.

#include <utility>
#include <vector>

#include "core/Form1.h"
#include "core/FrameAccumulator.h"
#include "core/FramePacing.h"
#include "core/MeasurementStart.h"
#include "device/RcCodes.h"
#include "screens/QtScreenLook.h"

namespace Lumedra {

namespace {
// Code 22 (no new frame yet) is asked again, up to this many calls per frame.
constexpr int kReadAttempts = 3;

std::string fieldText(const QLineEdit* field) { return field->text().toStdString(); }

FrameAccumulator frameAccumulator(Form1State& f) {
    const auto n = static_cast<std::size_t>(f.CH_MAX);
    return FrameAccumulator(
        {f.PintSUM, f.PintRemove}, f.PbolSUMCalc, f.PintSUMCount,
        {{f.PintGetVal.data(), n}, {f.PintSUMVal.data(), n}, f.PdblSUMCalc, {f.PintDark.data(), n}});
}
}  // namespace

bool Form1::refuseStart(const std::string& refusal) {
    if (refusal.empty()) return false;
    subBeepError();
    dispStatus(QString::fromStdString(refusal));
    return true;
}

std::optional<FrameCounts> Form1::startFrameCounts() {
    const auto counts = readFrameCounts(fieldText(ui.txtSUM), fieldText(ui.txtRemove));
    if (refuseStart(counts.refusal) || refuseStart(channelCountRefusal(CH_MAX))) return std::nullopt;
    return counts.value;
}

void Form1::prepareMeasurements(const FrameCounts& counts) {
    SetGraph();
    PintSUM = counts.sum;
    PintRemove = counts.remove;
    PintSUMCount = 0;
    PlngMeasureNum = 0;
}

void Form1::showMeasureButton(bool measuring) {
    ui.btnMeasure->setText(measuring ? QStringLiteral("計測中") : QStringLiteral("連続計測"));
    setBackColor(ui.btnMeasure, measuring ? kLightCyan : QColor(Qt::transparent));
}

void Form1::btnMeasure_Click() {
    if (PbolMeasureOne) {
        subBeepError();
        dispStatus(QStringLiteral("単発計測が終了していないため連続計測が開始できません。"));
        return;
    }
    if (!PbolMeasureFlg) {
        const auto counts = startFrameCounts();
        if (!counts) return;
        const auto interval = readMeasureInterval(fieldText(ui.txtTimer));
        const auto maxNum = readMeasureCount(fieldText(ui.txtMeasureMaxNum));
        if (refuseStart(interval.refusal) || refuseStart(maxNum.refusal)) return;

        showMeasureButton(true);
        ui.btnMeasure->setEnabled(false);
        ui.btnMeasure->repaint();
        prepareMeasurements(*counts);
        ui.timer1->setInterval(interval.value);
        PlngMeasureNumMax = maxNum.value;
        ui.timer1->start();
        PbolMeasureFlg = true;
        ui.btnMeasure->setEnabled(true);
    } else {
        ui.timer1->stop();
        PbolMeasureFlg = false;
        showMeasureButton(false);
        ui.btnMeasure->setEnabled(false);
        ui.btnMeasure->repaint();
        SetGraph();
        ui.btnMeasure->setEnabled(true);
    }
}

void Form1::btnMeasureOne_Click() { subMeasureOneStart(); }

void Form1::subMeasureOneStart() {
    const JournalTrigger trigger = std::exchange(pendingTrigger_, JournalTrigger::Single);
    if (PbolMeasureOne) {
        dispStatus(QStringLiteral("前回の単発計測が終了していないため新たな単発計測はできません。"));
        return;
    }
    if (PbolMeasureFlg) {
        dispStatus(QStringLiteral("連続測定中なので単発測定はできません。"));
        return;
    }
    const auto counts = startFrameCounts();
    if (!counts) return;

    prepareMeasurements(*counts);
    PbolMeasureOne = true;
    measureTrigger_ = trigger;
    if (!barcodeNotice_.isEmpty()) {
        barcodeNotice_.clear();
        showAlerts();
    }
    // The measurement runs to its end in here.
    showSingleMeasuring(true);
    subMeasureOneExe();
    showSingleMeasuring(false);
}

void Form1::subMeasureOneStop() {
    if (!PbolMeasureOne) return;
    ui.timer1->stop();
    PbolMeasureOne = false;
}

// The user-interface thread is blocked while a measurement runs, so a tick
// that falls due meanwhile is delivered once afterwards, never queued up.
void Form1::timer1_Tick() { subMeasureOneExe(); }

void Form1::subMeasureOneExe() {
    if (PbolMeasureFlg && PlngMeasureNum >= PlngMeasureNumMax) {
        showMeasureButton(false);
        ui.timer1->stop();
        PbolMeasureFlg = false;
        return;
    }

    if (serialOpen()) {
        // A measurement started by the controller's own trigger needs no "LF".
        if (!PbolPushFlag.exchange(false)) serialWriteLine("LF\r\n");
        pause(delayMs(fieldText(ui.txtRSWait)));
    }
    pause(delayMs(fieldText(ui.txtAutoMeasureWait)));

    std::uint32_t start = 0, end = 0;
    for (int pass = 0; pass < PintSUM; ++pass) {
        pause(framePause(start, end));
        start = services.clock->tickCount();
        measure_target(DeviceHandle, PipeHandle);
        end = services.clock->tickCount();
    }
}

int Form1::measure_target(RcHandle deviceHandle, RcHandle pipeHandle) {
    if (PbolMeasureOne) ui.timer1->stop();

    // The library is told no length and writes its whole sensor line, so the
    // buffer has room for the largest one, whatever CH_MAX says.
    std::vector<std::uint16_t> frame(kSpectrumSlots);
    std::uint16_t word = 0;
    std::uint8_t byte = 1;
    int attempt = 1;
    std::uint16_t code = services.rc->RC_GetSensorData(deviceHandle, pipeHandle, frame.data(), &word, &byte);
    while (code != kRcSuccess) {
        dispStatus(QStringLiteral("[ERROR] RC_GetSensorData : code = %1 (%2)")
                       .arg(code)
                       .arg(QString::fromStdString(getError(code))));
        if (code != kRcBulkNotUpdate || attempt == kReadAttempts) return frameFailed();
        ++attempt;
        code = services.rc->RC_GetSensorData(deviceHandle, pipeHandle, frame.data(), &word, &byte);
    }
    if (attempt > 1) dispStatus(QStringLiteral("Recovered"));

    const int offset = sampleOffset(fieldText(ui.txtSampleOffset));
    if (PintSUMCount == 0) measurementReasons_.newMeasurement();
    FrameAccumulator frames = frameAccumulator(*this);
    const FrameStep step = frames.add(frame, offset);
    if (!step.kept) return 0;
    if (step.wantsEstimate) frames.setEstimate(CalcProcess(false).cellValue());
    if (!step.complete) return 0;

    finishMeasurement(offset);
    return 0;
}

void Form1::finishMeasurement(int offset) {
    if (PbolMeasureOne) subMeasureOneStop();
    FrameAccumulator frames = frameAccumulator(*this);
    frames.finish({PintDispVal.data(), static_cast<std::size_t>(CH_MAX)}, offset);

    const EvaluationOutcome outcome = CalcProcess(true);
    DrawGraph(2);
    const RecordResult result = DispCalc(outcome.estimate);
    SpecFileSave(result);
    journalRecord(PbolMeasureFlg ? JournalTrigger::Continuous : measureTrigger_, outcome, result.letter);
    // Single save: each switching-on of saving records exactly one measurement.
    if (ui.chkFileSaveOne->isChecked()) ui.chkFileSave->setChecked(false);

    frames.reset();
    ++PlngMeasureNum;
    dispStatus(QStringLiteral("Measure:%1").arg(PlngMeasureNum.load()));
}

int Form1::frameFailed() {
    // A failed frame counts towards the limit of a continuous cycle; the
    // measurement itself stays where it was.
    ++PlngMeasureNum;
    subMeasureOneStop();
    return 1;
}

void Form1::btnSUMCalc_Click() {
    PbolSUMCalc = !PbolSUMCalc;
    ui.btnSUMCalc->setText(optionMark(PbolSUMCalc));
}

}  // namespace Lumedra
