// The settings file at start and at the orderly exit, and the screen
// language file.

#include <filesystem>

#include "base/NumberFormat.h"
#include "core/Form1.h"
#include "files/FileAccess.h"
#include "screens/FormMenu.h"
#include "screens/QtScreenLook.h"
#include "settings/SettingsTable.h"

namespace Lumedra {

namespace {

std::filesystem::path filePath(const QString& path) { return pathFromUtf8(path.toStdString()); }

QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string str(const QString& text) { return text.toStdString(); }

void setOption(QPushButton* button, bool on) { button->setText(optionMark(on)); }

QString settingsPath(const QString& programFolder) {
    return programFolder + "/" + qs(std::string(kSettingsFileName));
}

// Where a settings row lands in the station: a field, a flag (with the option
// button that shows it), a switch, a variable, the port list or a path.
struct SettingPlace {
    QLineEdit* field = nullptr;
    bool* flag = nullptr;
    QPushButton* option = nullptr;
    QAbstractButton* toggle = nullptr;
    int* integer = nullptr;
    double* decimal = nullptr;
    QComboBox* list = nullptr;
    QString* path = nullptr;
    QLabel* label = nullptr;  // written from, never read into
};

// Finds the widgets and variables that hold a row's target. Members not named in an initializer
// stay null, and the helpers below act on whichever pointers are set: GraphClear gives a flag and
// its button, while FileSave gives a toggle and no flag. The place owns nothing; its pointers lead
// to the form's own state and controls.
SettingPlace placeOf(Form1State& f, const Form1Controls& ui, SettingTarget target) {
    using T = SettingTarget;
    // clang-format off
    switch (target) {
        case T::None: return {};
        case T::ChannelCount: return {.field = ui.txtWaveCH};
        case T::WaveStart: return {.field = ui.txtWaveStart};
        case T::WaveEnd: return {.field = ui.txtWaveEnd};
        case T::Timer: return {.field = ui.txtTimer};
        case T::GraphClear: return {.flag = &f.PbolGraphClear, .option = ui.btnGraphClear};
        case T::Derivative: return {.flag = &f.PbolDiff1};
        case T::FileSave: return {.toggle = ui.chkFileSave};
        case T::Smoothing: return {.field = ui.txtSmo};
        case T::Segment: return {.field = ui.txtSeg};
        case T::SampleOffset: return {.field = ui.txtSampleOffset};
        case T::DispGraph: return {.toggle = ui.chkDispGraph};
        case T::YUpper: return {.field = ui.txtYUpper};
        case T::YLower: return {.field = ui.txtYLower};
        case T::Sum: return {.field = ui.txtSUM};
        case T::Remove: return {.field = ui.txtRemove};
        case T::SerialPort: return {.list = ui.cboRS232};
        case T::RsWait: return {.field = ui.txtRSWait};
        case T::CalLow: return {.field = ui.txtCalLow1};
        case T::CalHigh: return {.field = ui.txtCalHigh1};
        case T::ParaTimeDefault: return {.field = ui.txtParaTimeDefault};
        case T::RsSendSt: return {.field = ui.txtRSSendST};
        case T::RsSendSl: return {.field = ui.txtRSSendSL};
        case T::MeasureMaxNum: return {.field = ui.txtMeasureMaxNum};
        case T::AutoMeasureWait: return {.field = ui.txtAutoMeasureWait};
        case T::JudgeFormula: return {.flag = &f.PbolJudgeFormula1};
        case T::Marker: return {.flag = &f.PbolMarkerFlg};
        case T::Grid: return {.flag = &f.PbolGridFlg};
        case T::Latest: return {.flag = &f.PbolLatestFlg};
        case T::Monitor: return {.flag = &f.PbolMonitorFlg};
        case T::GraphWaveLower: return {.decimal = &f.PdblGraphWaveLower};
        case T::GraphWaveUpper: return {.decimal = &f.PdblGraphWaveUpper};
        case T::GraphXInterval: return {.decimal = &f.PdblGraphXInterval};
        case T::Graph1YLower: return {.decimal = &f.PdblGraph1YLower};
        case T::Graph1YUpper: return {.decimal = &f.PdblGraph1YUpper};
        case T::Graph1YInterval: return {.decimal = &f.PdblGraph1YInterval};
        case T::Graph2YInterval: return {.decimal = &f.PdblGraph2YInterval};
        case T::GateWlPulseCoef: return {.integer = &f.PintGateWlPulseCoef};
        case T::GateBaseLwl: return {.integer = &f.PintGateBaseLwl};
        case T::GateBaseSwl: return {.integer = &f.PintGateBaseSwl};
        case T::GateLwl: return {.field = ui.txtGateLwl};
        case T::GateSwl: return {.field = ui.txtGateSwl};
        case T::GateIntervalStep: return {.field = ui.txtGateIntervalStep};
        case T::MotorSpeed: return {.integer = &f.PintMotorSpeed};
        case T::SumCalc: return {.flag = &f.PbolSUMCalc, .option = ui.btnSUMCalc};
        case T::Barcode: return {.flag = &f.PbolBarcode, .option = ui.btnBarcode};
        case T::WhiteFile: return {.field = ui.txtWhiteFile1};
        case T::DarkFile: return {.field = ui.txtDarkFile1};
        case T::WLAxisFile: return {.field = ui.txtWLAxisFile1};
        // The label is read for saving. On loading, applySetting hands the file name to subCalLoad
        // instead, since setText writes no label.
        case T::CalcFile: return {.label = ui.lblCalcFileName1};
        case T::WaveErrorFile: return {.field = ui.txtWaveError, .path = &f.PstrWaveError};
        case T::WaveOkFile: return {.field = ui.txtWaveOK, .path = &f.PstrWaveOK};
        case T::SaveFolder: return {.field = ui.txtSaveFolder};
        case T::JournalFile: return {.path = &f.PstrJournalFile};
        case T::FileSaveOne: return {.toggle = ui.chkFileSaveOne};
        case T::DebugButton: return {.flag = &f.PbolDebugButtonVisible};
        case T::AdvancedButton: return {.flag = &f.PbolAdvancedButtonVisible};
    }
    // clang-format on
    return {};
}

void setText(const SettingPlace& place, const QString& text) {
    if (place.field) place.field->setText(text);
    if (place.path) *place.path = text;
}

// setChecked emits toggled when the state changes, so slots connected to the box run while the
// settings are being loaded.
void setFlag(const SettingPlace& place, bool on) {
    if (place.flag) *place.flag = on;
    if (place.option) setOption(place.option, on);
    if (place.toggle) place.toggle->setChecked(on);
}

// What the row's value is now, for the rows written from the station.
QString textOf(const SettingPlace& place) {
    // The variable comes before the field: for the wave error and wave OK files, which have both,
    // the stored path is what gets saved, not the text on screen.
    if (place.path) return *place.path;
    if (place.field) return place.field->text();
    return place.label ? place.label->text() : QString();
}

// The row must have a flag or a toggle, because the toggle is used untested when there is no flag.
bool flagOf(const SettingPlace& place) { return place.flag ? *place.flag : place.toggle->isChecked(); }

}  // namespace

// The verdicts stay in PbolIni, from which SettingIniRead lists the failing settings in its
// message. PstrIni must be filled before this runs.
bool Form1::SettingIniCheck() {
    PbolIni = checkSettings(PstrIni);
    return failingSettings(PbolIni).empty();
}

// Works in two steps: the read mode decides how the value is converted and stored, then the target
// decides what else has to follow. The second step relies on the first having filled the fields
// and flags. A row read as Ignored returns at once and so gets no follow-up either.
void Form1::applySetting(const SettingRow& row, const std::string& value) {
    const SettingPlace place = placeOf(*this, ui, row.target);
    switch (row.read) {
        case SettingRead::Ignored:
            return;
        case SettingRead::Text:
        case SettingRead::TextOrStandard:
            // A gate field's "not set" takes the standard in the stored value too.
            PstrIni[row.number] = settingText(row, value);
            setText(place, qs(PstrIni[row.number]));
            break;
        case SettingRead::Path:
            setText(place, qs(value));
            break;
        case SettingRead::OnUnlessFalse:
        case SettingRead::OnlyIfTrue:
        case SettingRead::OnlyIfZero:
        case SettingRead::Off:
            setFlag(place, settingFlag(row, value));
            break;
        case SettingRead::Integer:
        case SettingRead::IntegerOrStandard:
        case SettingRead::IntegerFrom0To9:
            // A target without an integer variable, such as the serial port list, is skipped here
            // and handled in the second switch.
            if (place.integer) *place.integer = settingInteger(row, value);
            break;
        case SettingRead::Decimal:
            *place.decimal = settingDecimal(value);
            break;
    }
    // What follows from a few of them.
    switch (row.target) {
        case SettingTarget::ChannelCount:
            CH_MAX = settingInteger(row, value);
            // A count below 2 is reported and nothing more: CH_MAX keeps it and the start goes on.
            if (CH_MAX < 2)
                dispStatus(qs("[ERROR] SettingIniRead : DATA026 = " + value +
                              " (チャンネル数が 2 未満のため、スペクトルを処理できません)"));
            break;
        case SettingTarget::Derivative:
            // The table stores one flag for the pair, so PbolDiff2 is made its opposite and
            // exactly one of the two buttons is marked.
            PbolDiff2 = !PbolDiff1;
            ui.btnDiff1->setText(PbolDiff1 ? kOptionChosen : kOptionOff);
            ui.btnDiff2->setText(PbolDiff2 ? kOptionChosen : kOptionOff);
            break;
        case SettingTarget::SerialPort: {
            int port = settingInteger(row, value);
            // -1 is allowed and means no selection; otherwise the number is an index into the
            // list, from 0 to kSerialPortEntries - 1. If there were 8 entries, 7 would pass, while
            // 8 would be reported and turned into -1.
            if (port < -1 || port >= kSerialPortEntries) {
                dispStatus(qs("[ERROR] SettingIniRead : DATA024 = " + value +
                              " (該当する COM ポートがないため、ポートを選択しません)"));
                port = -1;
            }
            ui.cboRS232->setCurrentIndex(port);
            break;
        }
        case SettingTarget::JudgeFormula:
            dispJudgeFormula1();
            break;
        case SettingTarget::GateBaseSwl:
            PintLwlOld = PintGateBaseSwl;
            break;
        case SettingTarget::WhiteFile:
            // The path is not passed along: txtWhiteFile1 was filled by the first switch, which
            // therefore has to run before the file is read. The flag keeps the reader's result.
            PbolWhiteFlg1 = FileReadWhite();
            break;
        case SettingTarget::DarkFile:
            PbolDarkFlg1 = FileReadDark();
            break;
        case SettingTarget::CalcFile:
            subCalLoad(qs(value));
            break;
        default:
            break;
    }
}

// The counterpart of applySetting: the write mode picks where the text for the file comes from. It
// stores nothing itself; SettingIniWrite puts the result into PstrIni or into the document.
std::string Form1::settingNow(const SettingRow& row) {
    const SettingPlace place = placeOf(*this, ui, row.target);
    switch (row.write) {
        case SettingWrite::AsRead:
            // The stored text goes back unchanged, so what was read, or replaced by a standard on
            // reading, survives the save.
            return PstrIni[row.number];
        case SettingWrite::Text:
            return str(textOf(place));
        case SettingWrite::Flag:
        case SettingWrite::ZeroIfOn:
            return writtenFlag(row, flagOf(place));
        case SettingWrite::Integer:
            // The port box keeps the port that is open, whatever is typed or chosen there.
            if (place.list) return formatInt(serialPortSetting());
            return formatInt(*place.integer);
        case SettingWrite::Standard:
            return std::string(row.standard);
    }
    return {};
}

// Loads, checks and applies in that order, so undecodable text or failing values stop the start
// before a row is applied. A missing file gives an empty document without an error, one that
// cannot be opened gives an empty document with one; both go on to the check.
void Form1::SettingIniRead() {
    ProfileFile file = loadProfileFile(filePath(settingsPath(programFolder())));
    if (file.badLine != 0) {
        // Text that cannot be read would read as an empty file: the station
        // would start on defaults and write them over the operator's file.
        services.dialogs->showMessage(settingsTextErrorText(file.error), "iniファイル記述エラー",
                                      MessageIcon::Error);
        requestQuit();
        return;
    }
    if (!file.error.empty()) dispStatus(qs("[ERROR] SettingIniRead : " + file.error));
    const ProfileDocument& doc = file.document;
    PstrIni = readSettingValues(doc);

    if (!SettingIniCheck()) {
        services.dialogs->showMessage(settingsErrorText(failingSettings(PbolIni)), "iniファイル記述エラー",
                                      MessageIcon::Error);
        requestQuit();
        return;
    }
    ui.textBox3->setText(QStringLiteral("60000"));  // the zero-order chart's upper limit, no setting
    // Rows are applied in table order, so a follow-up action runs before later rows have been
    // stored. Info rows are read from the document by key; the rest come from the checked array.
    for (const SettingRow& row : kSettingsTable)
        applySetting(row, isInfoRow(row) ? readInfoPath(doc, row) : PstrIni[row.number]);
}

void Form1::SettingIniWrite() {
    const std::filesystem::path path = filePath(settingsPath(programFolder()));
    // The file is rewritten from what it holds now, so comments and keys of
    // other programs stay; a file that exists but cannot be read is left alone.
    ProfileFile file = loadProfileFile(path);
    // A missing file is no error here: the document is then empty and the save creates the file.
    if (!file.error.empty()) {
        dispStatus(qs("[ERROR] SettingIniWrite : " + file.error + " (設定は保存されていません)"));
        return;
    }
    ProfileDocument& doc = file.document;
    for (const SettingRow& row : kSettingsTable) {
        // Info rows have a named key in their own section and go into the document directly;
        // numbered rows are collected in PstrIni first and written by the loop below.
        if (isInfoRow(row))
            doc.set(kInfoSection, row.key, settingNow(row));
        else
            PstrIni[row.number] = settingNow(row);
    }
    // Runs over the numbers and not the rows, so a number without a row would be written back as
    // it was read.
    for (int n = 0; n < kSettingCount; ++n) doc.set(kDataSection, settingKey(n), PstrIni[n]);

    std::string error;
    if (!saveProfileFile(path, doc, error, file.form))
        dispStatus(qs("[ERROR] SettingIniWrite : " + error + " (設定は保存されていません)"));
}

// An unreadable file is reported but does not stop the start: the document is then empty and the
// built-in captions are used.
void Form1::LanguageIniRead() {
    ProfileFile file = loadProfileFile(filePath(programFolder() + QStringLiteral("/Language.ini")));
    if (!file.error.empty()) dispStatus(qs("[ERROR] LanguageIniRead : " + file.error));
    // The fallback stands in for a missing key. A key that is present with an empty value gives an
    // empty caption.
    auto text = [&file](std::string_view key, std::string_view fallback) {
        return qs(file.document.get("MENU", key, fallback));
    };
    const QString title = text("TITLE", "メニュー");
    const QString group = text("GRP_DEV", "接続されているデバイス");
    const QString check = text("BTN_DEV_CHK", "接続確認");
    const QString device1 = text("BTN_DEV1_SEL1", "判定1");
    const QString device2 = text("BTN_DEV2_SEL1", "判定2");
    const QString close = text("BTN_CLOSE", "終   了");
    // The menu may not exist, while the device labels of the main screen are set either way from
    // the same texts.
    if (frmMenu) {
        frmMenu->lblTitle->setText(title);
        frmMenu->groupDevice->setTitle(group);
        frmMenu->btnDeviceCheck->setText(check);
        frmMenu->btnDev1Sel1->setText(device1);
        frmMenu->btnDev2Sel1->setText(device2);
        frmMenu->btnClose->setText(close);
    }
    ui.lblDevice1->setText(device1);
    ui.lblDevice2->setText(device2);
}

}  // namespace Lumedra
