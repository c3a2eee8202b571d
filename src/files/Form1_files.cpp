// Form1's data files: the file set switch and its rows, the reference and
// axis files with their fields, formula files and reading saved data back.

#include <Qt>
#include <algorithm>

#include "core/Form1.h"
#include "files/CalibrationFile.h"
#include "files/DataFileSet.h"
#include "files/FileAccess.h"
#include "files/SavedData.h"
#include "files/SpectrumReaders.h"
#include "screens/FormEasyDisp.h"
#include "screens/QtScreenLook.h"

namespace Lumedra {
namespace {

constexpr std::uint32_t kFieldReadInterval = 200;  // ms between two readings by leaving a path field
const QString kCsvFilter = QStringLiteral("CSVファイル(*.csv)|*.csv");
const QString kAxisFilter = QStringLiteral("波長軸ファイル(*.wc)|*.wc");
const QString kFormulaFilter = QStringLiteral("FCDファイル(*.fcd)|*.fcd");
const QString kSavedDataFilter = QStringLiteral("CSV Sファイル(S*.csv)|S*.csv");

std::string str(const QString& text) { return text.toStdString(); }
QString qstr(const std::string& text) { return QString::fromStdString(text); }

void showReadResult(QLabel* label, bool ok) { setBackColor(label, ok ? kReadGood : kAlarmRed); }

std::size_t channels(const Form1State& f) { return slotsInUse(f.CH_MAX); }

// sink: null for the disk.
FileSetPlace placeOf(const Form1Controls& ui, DataFileSink* sink) {
    return {sink ? *sink : diskFileSink(), str(ui.txtSaveFolder->text())};
}

RowLead rowLead(const Form1State& f, const Form1Controls& ui, const RecordResult& result) {
    RowLead lead;
    lead.cell2 = f.PbolBarcode ? str(ui.txtBarcode->text()) : std::string(" ");
    lead.letter = std::string(1, result.letter);
    lead.estimate = result.cellValue();
    lead.frameEstimates = f.PdblSUMCalc;
    return lead;
}

// One line per failed write, however many of the set's files it hit.
void reportWriteFailures(Form1& f, const std::vector<std::string>& failures) {
    if (failures.empty()) return;
    QString line = QStringLiteral("データファイルに書き込めません。") + qstr(failures.front());
    if (failures.size() > 1) line += QStringLiteral(" ほか %1 件").arg(failures.size() - 1);
    f.dispStatus(line);
}

FileSetHeader fileSetHeader(const Form1State& f, const Form1Controls& ui, const LocalDateTime& t) {
    FileSetHeader h;
    h.dateTime = headerDateTime(t);
    h.smoothing = str(ui.txtSmo->text());
    h.segment = str(ui.txtSeg->text());
    h.firstDerivative = f.PbolDiff1;
    h.intercept = str(ui.txtR1Base->text());
    for (std::size_t k = 0; k < 6; ++k) {
        h.coefficients[k] = str(ui.txtR1Coef[k]->text());
        h.wavelengths[k] = str(ui.txtR1Wave[k]->text());
    }
    return h;
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A leave reads when the field was entered since (the time reset to 0) or
// when at least 200 ms passed since the last reading; the difference is
// taken on the wrapping 32-bit tick count.
bool leaveMayRead(Form1State& f, StationClock& clock) {
    const std::uint32_t now = clock.tickCount();
    const auto elapsed = static_cast<std::uint32_t>(now - static_cast<std::uint32_t>(f.Pint32LastTime));
    if (f.Pint32LastTime != 0 && elapsed < kFieldReadInterval) return false;
    f.Pint32LastTime = static_cast<std::int32_t>(now);
    return true;
}

// Enter in a path field: the focus moves to its browse button, and leaving
// the field reads the file. When the field did not hold the focus (no focus
// change, so no leave), the field is left here.
bool enterMovesFocus(int key, QLineEdit* field, QPushButton* next, void (Form1::*leave)(), Form1& f) {
    if (!isEnterKey(key)) return false;
    const bool hadFocus = field->hasFocus();
    next->setFocus();
    if (!hadFocus || field->hasFocus()) (f.*leave)();
    return true;
}

}  // namespace

// ------------------------------------------------------------- file set

void Form1::chkFileSave_CheckedChanged() {
    if (ui.chkFileSave->isChecked()) {
        setBackColor(ui.chkFileSave, kLightCyan);
        ui.chkFileSave->setText(QStringLiteral("保存中"));
        const LocalDateTime now = services.clock->localNow();
        const auto axis = std::span<const double>(PdblWLAxis.data(), channels(*this));
        const auto failures =
            fileSet.begin(placeOf(ui, dataFileSink), now, fileSetHeader(*this, ui, now), axis);
        PstrFileName = qstr(fileSet.name());
        ui.lblFileName->setText(PstrFileName);
        ui.lblFileNum->setText(QStringLiteral("0"));
        if (frmEasyDisp) {
            frmEasyDisp->lblSaveFileName->setText(PstrFileName);
            frmEasyDisp->lblDataNum->setText(QStringLiteral("0"));
        }
        reportWriteFailures(*this, failures);
        if (!failures.empty()) subBeepError();
        showFileSetState();
    } else {
        setBackColor(ui.chkFileSave, Qt::transparent);
        ui.chkFileSave->setText(QStringLiteral("ファイル保存"));
        fileSet.end();
        PstrFileName.clear();
        ui.lblFileName->clear();
        ui.txtR1Ans->clear();
        ui.txtR2Ans->clear();
        if (frmEasyDisp) {
            frmEasyDisp->lblSaveFileName->clear();
            frmEasyDisp->lblDataNum->setText(QStringLiteral("0"));
        }
        // A set that lost rows stays said until a write goes through whole.
        showAlerts();
    }
}

void Form1::showFileSetState() {
    const QString shown = fileSet.failing() ? QStringLiteral("保存エラー") : QStringLiteral("保存中");
    // Restyled only on a change: a style sheet set at every measurement costs time.
    if (PbolFileSave() && ui.chkFileSave->text() != shown) {
        ui.chkFileSave->setText(shown);
        setBackColor(ui.chkFileSave, fileSet.failing() ? kAlarmRed : kLightCyan);
    }
    showAlerts();
}

void Form1::SpecFileSave(const RecordResult& result) {
    const std::size_t n = channels(*this);
    const MeasurementSpectra spectra{{PintDispVal.data(), n},
                                     {ParAbs.data(), n},
                                     {ParAbs1st.data(), n},
                                     {ParAbs2nd.data(), n},
                                     PbolSpectraEvaluated};
    reportWriteFailures(
        *this, fileSet.appendMeasurement(placeOf(ui, dataFileSink), rowLead(*this, ui, result), spectra));
    if (PbolFileSave()) {
        // The count as the set holds it: a measurement whose rows did not go
        // in gave its number back.
        const QString count = QString::number(PlngFileNum());
        ui.lblFileNum->setText(count);
        if (frmEasyDisp) frmEasyDisp->lblDataNum->setText(count);
        if (fileSet.failing()) subBeepError();
    }
    showFileSetState();
}

void Form1::appendResultRow(const RecordResult& result) {
    reportWriteFailures(*this, fileSet.appendResult(placeOf(ui, dataFileSink), rowLead(*this, ui, result)));
}

void Form1::createSaveFolder() {
    const QString folder = ui.txtSaveFolder->text();
    switch (ensureFolder(str(folder))) {
        case FolderCheck::Exists:
            break;
        case FolderCheck::Created:
            dispStatus(QStringLiteral("保存フォルダ '") + folder +
                       QStringLiteral("' を新規に作成しました。"));
            break;
        case FolderCheck::Failed:
            dispStatus(QStringLiteral("保存フォルダ '") + folder + QStringLiteral("' が作成できません。"));
            break;
    }
}

// ------------------------------------------------- references and axis

bool Form1::ReadCSV(const QString& FileName, int FileNum) {
    const ReadOutcome outcome = readSpectrumRowFromFile(str(FileName), FileNum, CH_MAX, PintReadVal);
    if (outcome.status == ReadStatus::Failed) dispStatus(qstr(outcome.message));
    return outcome.ok();
}

bool Form1::FileReadWhite() {
    const bool result = ReadCSV(ui.txtWhiteFile1->text(), 2);
    // Copied also after a failure; the flag tells whether it is a reference.
    std::copy_n(PintReadVal.begin(), channels(*this), PintWhite.begin());
    showReadResult(ui.lblFileWhite1, result);
    return result;
}

bool Form1::FileReadDark() {
    const bool result = ReadCSV(ui.txtDarkFile1->text(), 2);
    std::copy_n(PintReadVal.begin(), channels(*this), PintDark.begin());
    showReadResult(ui.lblFileDark1, result);
    return result;
}

bool Form1::FileReadWLAxis() {
    std::fill_n(PdblWLAxis.begin(), channels(*this), 0.0);
    TextLines file;
    ReadOutcome outcome;
    if (auto error = loadTextLines(str(ui.txtWLAxisFile1->text()), file))
        outcome = {ReadStatus::Failed, *error};
    else
        outcome = readWavelengthAxis(file, CH_MAX, PdblWLAxis);
    if (outcome.status == ReadStatus::Failed) dispStatus(qstr(outcome.message));
    if (outcome.ok()) setWLRange(PdblWLAxis[0], PdblWLAxis[channels(*this) - 1]);
    showReadResult(ui.lblFileWLAxis1, outcome.ok());
    return outcome.ok();
}

void Form1::txtWhiteFile1_Enter() { Pint32LastTime = 0; }
void Form1::txtDarkFile1_Enter() { Pint32LastTime = 0; }
void Form1::txtWLAxisFile1_Enter() { Pint32LastTime = 0; }

void Form1::txtWhiteFile1_Leave() {
    if (!leaveMayRead(*this, *services.clock)) return;
    PbolWhiteFlg1 = FileReadWhite();
    setButtonTextColor();
}

void Form1::txtDarkFile1_Leave() {
    if (!leaveMayRead(*this, *services.clock)) return;
    PbolDarkFlg1 = FileReadDark();
    setButtonTextColor();
}

void Form1::txtWLAxisFile1_Leave() {
    if (!leaveMayRead(*this, *services.clock)) return;
    PbolWLAxisFlg1 = FileReadWLAxis();
    setButtonTextColor();
}

bool Form1::txtWhiteFile1_KeyDown(int key) {
    return enterMovesFocus(key, ui.txtWhiteFile1, ui.btnOpenWhite1, &Form1::txtWhiteFile1_Leave, *this);
}

bool Form1::txtDarkFile1_KeyDown(int key) {
    return enterMovesFocus(key, ui.txtDarkFile1, ui.btnOpenDark1, &Form1::txtDarkFile1_Leave, *this);
}

bool Form1::txtWLAxisFile1_KeyDown(int key) {
    return enterMovesFocus(key, ui.txtWLAxisFile1, ui.btnOpenWLAxis1, &Form1::txtWLAxisFile1_Leave, *this);
}

void Form1::openReferenceFile(const QString& filter, QLineEdit* pathBox, bool& loaded,
                              bool (Form1::*read)()) {
    const auto chosen = services.dialogs->chooseOpenFile(str(filter));
    if (!chosen) return;
    pathBox->setText(qstr(*chosen));
    loaded = (this->*read)();
    setButtonTextColor();
}

void Form1::btnOpenWhite1_Click() {
    openReferenceFile(kCsvFilter, ui.txtWhiteFile1, PbolWhiteFlg1, &Form1::FileReadWhite);
}

void Form1::btnOpenDark1_Click() {
    openReferenceFile(kCsvFilter, ui.txtDarkFile1, PbolDarkFlg1, &Form1::FileReadDark);
}

void Form1::btnOpenWLAxis1_Click() {
    openReferenceFile(kAxisFilter, ui.txtWLAxisFile1, PbolWLAxisFlg1, &Form1::FileReadWLAxis);
}

// ------------------------------------------------------- formula files

void Form1::btnCalLoad1_Click() {
    if (const auto chosen = services.dialogs->chooseOpenFile(str(kFormulaFilter))) subCalLoad(qstr(*chosen));
    dispMarker(PbolMarkerFlg);
}

void Form1::subCalLoad(const QString& FileName) {
    const FormulaLoad load = loadFormulaFile(str(FileName));
    dispStatus(qstr(formulaLoadReport(str(FileName), load)));
    if (!load.showsPath()) return;
    ui.lblCalcFileName1->setText(FileName);
    if (load.firstDerivative) {
        PbolDiff1 = *load.firstDerivative;
        PbolDiff2 = !PbolDiff1;
        ui.btnDiff1->setText(PbolDiff1 ? kOptionChosen : kOptionOff);
        ui.btnDiff2->setText(PbolDiff2 ? kOptionChosen : kOptionOff);
    }
    if (load.fieldsTouched) {
        ui.txtR1Base->setText(qstr(load.fields[0]));
        for (std::size_t k = 0; k < 6; ++k) {
            ui.txtR1Coef[k]->setText(qstr(load.fields[1 + 2 * k]));
            ui.txtR1Wave[k]->setText(qstr(load.fields[2 + 2 * k]));
        }
    }
    if (load.status == FormulaLoad::Status::Loaded)
        formulaProvenance_.formulaLoaded(load.formula(PbolDiff1), load.provenance);
    checkFormulaProvenance();
    showAlerts();
}

// ---------------------------------------------------------- reading back

void Form1::btnFileRead_Click() {
    const auto chosen = services.dialogs->chooseOpenFile(str(kSavedDataFilter));
    if (!chosen) return;
    // The file is read once; its rows are then taken one by one as the row
    // reader takes them (the work array filled up to a malformed cell).
    SavedDataFile file;
    if (auto error = file.open(*chosen)) {
        dispStatus(qstr(*error));
        return;
    }
    const std::size_t n = channels(*this);
    const WavelengthRange range = rebuildAxis(file.axis(), CH_MAX, PdblWLAxis);
    PdblWaveLower = range.lower;
    PdblWaveUnit = range.unit;
    PdblWaveUpper = range.upper;
    SetGraph();

    int rows = 0;
    for (;; ++rows) {
        const ReadOutcome outcome = file.readRow(rows, CH_MAX, PintReadVal);
        if (!outcome.ok()) {
            if (outcome.status == ReadStatus::Failed) dispStatus(qstr(outcome.message));
            break;
        }
        std::copy_n(PintReadVal.begin(), n, PintDispVal.begin());
        const EvaluationOutcome evaluation = CalcProcess(true);
        DrawGraph(0);
        // No judgement here: the rows take the letter shown, or "C" without an estimate.
        const RecordResult result = unjudgedResult(evaluation.estimate, shownLetter_);
        SpecFileSave(result);
        journalRecord(JournalTrigger::ReadBack, evaluation, result.letter, qstr(*chosen), rows + 1);
    }
    ui.lblFileNum->setText(QString::number(rows));
    PbolLatestFlg = false;
    dispLatestButton();
}

}  // namespace Lumedra
