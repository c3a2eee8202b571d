// The settings file at start and at the orderly exit, and the screen
// language file.

#include <algorithm>
#include <filesystem>

#include "core/Form1.h"
#include "files/FileAccess.h"
#include "processing/NumberFormat.h"
#include "screens/FormMenu.h"
#include "settings/SettingsTable.h"

namespace Lumedra {

namespace {

const QString kCheckMark = QStringLiteral("レ");
const QString kChosen = QStringLiteral("■");
const QString kBlank = QString(QChar(0x3000));  // ideographic space: an option that is off

std::filesystem::path filePath(const QString& path) { return pathFromUtf8(path.toStdString()); }

QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string str(const QString& text) { return text.toStdString(); }

// The settings check has passed, so a failed parse cannot happen; 0 keeps it harmless.
int intOf(const std::string& value) { return parseInt32(value).value_or(0); }
double doubleOf(const std::string& value) { return parseDouble(value).value_or(0.0); }

// A gate value of 0 means "not set" and takes the gate's standard value.
int orStandard(int value, int standard) { return value == 0 ? standard : value; }

void setOption(QPushButton* button, bool on) { button->setText(on ? kCheckMark : kBlank); }

// Fields 60 to 62 hold "0" for "not set": the field and the stored value get the standard.
void applyGateText(Form1& f, QLineEdit* field, int number, const char* standard) {
    if (f.PstrIni[number] == "0") f.PstrIni[number] = standard;
    field->setText(qs(f.PstrIni[number]));
}

QString settingsPath(const Form1& f) { return f.programFolder() + "/" + qs(std::string(kSettingsFileName)); }

}  // namespace

bool Form1::SettingIniCheck() {
    PbolIni = checkSettings(PstrIni);
    return failingSettings(PbolIni).empty();
}

void Form1::SettingIniRead() {
    ProfileFile file = loadProfileFile(filePath(settingsPath(*this)));
    if (!file.error.empty()) dispStatus(qs("[ERROR] SettingIniRead : " + file.error));
    const ProfileDocument& doc = file.document;
    PstrIni = readSettingValues(doc);

    if (!SettingIniCheck()) {
        services.dialogs->showMessage(settingsErrorText(failingSettings(PbolIni)), "iniファイル記述エラー",
                                      MessageIcon::Error);
        requestQuit();
        return;
    }
    const auto& v = PstrIni;

    txtWaveCH->setText(qs(v[26]));
    CH_MAX = intOf(v[26]);
    if (CH_MAX < 2)
        dispStatus(qs("[ERROR] SettingIniRead : DATA026 = " + v[26] +
                      " (チャンネル数が 2 未満のため、スペクトルを処理できません)"));
    txtWaveStart->setText(qs(v[27]));
    txtWaveEnd->setText(qs(v[28]));
    txtTimer->setText(qs(v[11]));
    PbolGraphClear = settingOnUnlessFalse(v[12]);
    setOption(btnGraphClear, PbolGraphClear);
    PbolDiff1 = v[13] == "0";
    PbolDiff2 = !PbolDiff1;
    btnDiff1->setText(PbolDiff1 ? kChosen : kBlank);
    btnDiff2->setText(PbolDiff2 ? kChosen : kBlank);
    chkFileSave->setChecked(false);
    txtSmo->setText(qs(v[16]));
    txtSeg->setText(qs(v[17]));
    txtSampleOffset->setText(qs(v[18]));
    chkDispGraph->setChecked(settingOnUnlessFalse(v[19]));
    txtYUpper->setText(qs(v[20]));
    txtYLower->setText(qs(v[21]));
    textBox3->setText(QStringLiteral("60000"));
    txtSUM->setText(qs(v[22]));
    txtRemove->setText(qs(v[23]));
    int port = intOf(v[kSerialPortSetting]);
    if (port < -1 || port >= kSerialPortEntries) {
        dispStatus(qs("[ERROR] SettingIniRead : DATA024 = " + v[kSerialPortSetting] +
                      " (該当する COM ポートがないため、ポートを選択しません)"));
        port = -1;
    }
    cboRS232->setCurrentIndex(port);
    txtRSWait->setText(qs(v[25]));
    txtCalLow1->setText(qs(v[30]));
    txtCalHigh1->setText(qs(v[31]));
    txtParaTimeDefault->setText(qs(v[36]));
    txtRSSendST->setText(qs(v[37]));
    txtRSSendSL->setText(qs(v[38]));
    txtMeasureMaxNum->setText(qs(v[39]));
    txtAutoMeasureWait->setText(qs(v[40]));
    PbolJudgeFormula1 = settingOnlyIfTrue(v[44]);
    dispJudgeFormula1();
    PbolMarkerFlg = settingOnlyIfTrue(v[45]);
    PbolGridFlg = settingOnUnlessFalse(v[46]);
    PbolLatestFlg = settingOnlyIfTrue(v[47]);
    PbolMonitorFlg = settingOnlyIfTrue(v[48]);
    PdblGraphWaveLower = doubleOf(v[49]);
    PdblGraphWaveUpper = doubleOf(v[50]);
    PdblGraphXInterval = doubleOf(v[51]);
    PdblGraph1YLower = doubleOf(v[52]);
    PdblGraph1YUpper = doubleOf(v[53]);
    PdblGraph1YInterval = doubleOf(v[54]);
    PdblGraph2YInterval = doubleOf(v[55]);
    PintGateWlPulseCoef = orStandard(intOf(v[56]), 10);
    PintGateBaseLwl = orStandard(intOf(v[57]), 500);
    PintGateBaseSwl = orStandard(intOf(v[58]), 300);
    PintLwlOld = PintGateBaseSwl;
    applyGateText(*this, txtGateLwl, 60, "500");
    applyGateText(*this, txtGateSwl, 61, "300");
    applyGateText(*this, txtGateIntervalStep, 62, "10");
    PintMotorSpeed = std::clamp(intOf(v[63]), 0, 9);
    PbolSUMCalc = settingOnUnlessFalse(v[35]);
    setOption(btnSUMCalc, PbolSUMCalc);
    PbolBarcode = settingOnUnlessFalse(v[29]);
    setOption(btnBarcode, PbolBarcode);

    const DefaultPaths defaults = defaultPaths();
    auto info = [&doc](std::string_view key, const std::string& fallback) {
        return qs(doc.get(kInfoSection, key, fallback));
    };
    txtWhiteFile1->setText(info("DB_WHITE_FILE", defaults.file));
    PbolWhiteFlg1 = FileReadWhite();
    txtDarkFile1->setText(info("DB_DARK_FILE", defaults.file));
    PbolDarkFlg1 = FileReadDark();
    subCalLoad(info("DB_CALC_FILE", defaults.file));
    PstrWaveError = info("DB_WAVE_ERROR_FILE", defaults.file);
    txtWaveError->setText(PstrWaveError);
    PstrWaveOK = info("DB_WAVE_OK_FILE", defaults.file);
    txtWaveOK->setText(PstrWaveOK);
    txtSaveFolder->setText(info("DB_SAVE_FOLDER", defaults.saveFolder));

    chkFileSaveOne->setChecked(settingOnlyIfTrue(v[41]));
    PbolDebugButtonVisible = settingOnlyIfTrue(v[42]);
    PbolAdvancedButtonVisible = settingOnlyIfTrue(v[43]);
}

void Form1::SettingIniWrite() {
    const std::filesystem::path path = filePath(settingsPath(*this));
    // The file is rewritten from what it holds now, so comments and keys of
    // other programs stay; a file that exists but cannot be read is left alone.
    ProfileFile file = loadProfileFile(path);
    if (!file.error.empty()) {
        dispStatus(qs("[ERROR] SettingIniWrite : " + file.error + " (設定は保存されていません)"));
        return;
    }
    ProfileDocument& doc = file.document;

    const std::array<QString, kInfoKeys.size()> info = {
        txtWhiteFile1->text(), txtDarkFile1->text(), txtWLAxisFile1->text(), lblCalcFileName1->text(),
        PstrWaveError,         PstrWaveOK,           txtSaveFolder->text()};
    for (std::size_t i = 0; i < kInfoKeys.size(); ++i) doc.set(kInfoSection, kInfoKeys[i], str(info[i]));

    auto& v = PstrIni;
    v[26] = str(txtWaveCH->text());
    v[27] = str(txtWaveStart->text());
    v[28] = str(txtWaveEnd->text());
    v[11] = str(txtTimer->text());
    v[12] = settingFlagText(PbolGraphClear);
    v[13] = PbolDiff1 ? "0" : "1";
    v[15] = settingFlagText(chkFileSave->isChecked());
    v[16] = str(txtSmo->text());
    v[17] = str(txtSeg->text());
    v[18] = str(txtSampleOffset->text());
    v[19] = settingFlagText(chkDispGraph->isChecked());
    v[20] = str(txtYUpper->text());
    v[21] = str(txtYLower->text());
    v[22] = str(txtSUM->text());
    v[23] = str(txtRemove->text());
    v[24] = formatInt(serialPortSetting());
    v[25] = str(txtRSWait->text());
    v[30] = str(txtCalLow1->text());
    v[31] = str(txtCalHigh1->text());
    v[35] = settingFlagText(PbolSUMCalc);
    v[29] = settingFlagText(PbolBarcode);
    v[36] = str(txtParaTimeDefault->text());
    v[37] = str(txtRSSendST->text());
    v[38] = str(txtRSSendSL->text());
    v[39] = str(txtMeasureMaxNum->text());
    v[40] = str(txtAutoMeasureWait->text());
    v[41] = settingFlagText(chkFileSaveOne->isChecked());
    v[42] = settingFlagText(PbolDebugButtonVisible);
    v[43] = settingFlagText(PbolAdvancedButtonVisible);
    v[44] = settingFlagText(PbolJudgeFormula1);
    v[45] = settingFlagText(PbolMarkerFlg);
    v[46] = settingFlagText(PbolGridFlg);
    v[47] = settingFlagText(PbolLatestFlg);
    v[48] = settingFlagText(PbolMonitorFlg);
    v[56] = formatInt(PintGateWlPulseCoef);
    v[57] = formatInt(PintGateBaseLwl);
    v[58] = formatInt(PintGateBaseSwl);
    v[59] = "1";
    v[60] = str(txtGateLwl->text());
    v[61] = str(txtGateSwl->text());
    v[62] = str(txtGateIntervalStep->text());
    v[63] = formatInt(PintMotorSpeed);
    for (int n = 0; n < kSettingCount; ++n) doc.set(kDataSection, settingKey(n), v[n]);

    std::string error;
    if (!saveProfileFile(path, doc, error))
        dispStatus(qs("[ERROR] SettingIniWrite : " + error + " (設定は保存されていません)"));
}

void Form1::LanguageIniRead() {
    ProfileFile file = loadProfileFile(filePath(programFolder() + QStringLiteral("/Language.ini")));
    if (!file.error.empty()) dispStatus(qs("[ERROR] LanguageIniRead : " + file.error));
    auto text = [&file](std::string_view key, std::string_view fallback) {
        return qs(file.document.get("MENU", key, fallback));
    };
    const QString title = text("TITLE", "メニュー");
    const QString group = text("GRP_DEV", "接続されているデバイス");
    const QString check = text("BTN_DEV_CHK", "接続確認");
    const QString device1 = text("BTN_DEV1_SEL1", "判定1");
    const QString device2 = text("BTN_DEV2_SEL1", "判定2");
    const QString close = text("BTN_CLOSE", "終   了");
    if (frmMenu) {
        frmMenu->lblTitle->setText(title);
        frmMenu->groupDevice->setTitle(group);
        frmMenu->btnDeviceCheck->setText(check);
        frmMenu->btnDev1Sel1->setText(device1);
        frmMenu->btnDev2Sel1->setText(device2);
        frmMenu->btnClose->setText(close);
    }
    lblDevice1->setText(device1);
    lblDevice2->setText(device2);
}

}  // namespace Lumedra
