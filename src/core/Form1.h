#pragma once
// Form1: the station's one main window. It owns every state field and
// spectrum array, the device handles, the serial link, the measurement timer,
// the charts and all input fields, and holds the station's operations under
// the names operators and service staff know them by. Only those names are
// public, so the class reads as the list of the station's operations; the
// means they share stay private. Each subsystem folder implements its own
// members in a Form1_<subsystem>.cpp file.

#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/MeasurementStart.h"
#include "core/StationServices.h"
#include "device/RcLibrary.h"
#include "files/FileSetSession.h"
#include "journal/JournalEntry.h"
#include "processing/MeasurementReasons.h"
#include "processing/ProcessingProvenance.h"
#include "processing/RecordEvaluation.h"
#include "screens/Controls.h"

namespace Lumedra {

class SpectrumChart;
class FormMenu;
class FormEasyDisp;
struct SettingRow;
class SubScreenScroll;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const StationServices& services, QWidget* parent = nullptr);
    ~Form1() override;

    // ---------------------------------------------------------------- spine
    // Folder core: start-up, shutdown, log box.
    void Form1_Load();
    void Form1_Shown();
    void InitApp();
    void btnEnd_Click();
    void AppClose();
    void dispStatus(const QString& text);
    // Appends to the log box from any thread, without trimming.
    void AppendText(const QString& text);

    // ------------------------------------------------------ measurement
    // Folder core: continuous and single cycles, acquisition.
    void btnMeasure_Click();
    void btnMeasureOne_Click();
    void subMeasureOneStart();
    void subMeasureOneStop();
    void timer1_Tick();
    void subMeasureOneExe();
    int measure_target(RcHandle deviceHandle, RcHandle pipeHandle);
    void btnSUMCalc_Click();

    // ----------------------------------------------------------- device
    // Folder device: spectrometer operations.
    int open_device_productid();
    int close_device();
    int read_UnitInformation(RcHandle handle);
    int write_UnitInformation(RcHandle handle);
    int get_Parameter(RcHandle handle);
    int set_Parameter(RcHandle handle);
    int read_CalibrationValue(RcHandle handle);
    int write_CalibrationValue(RcHandle handle);
    int measure_temperature(RcHandle handle);
    int pma_open_device(std::uint16_t id);
    int pma_close_device(std::uint16_t id);
    int pma_read_UnitInformation(std::uint16_t id);
    int pma_get_Parameter(std::uint16_t id);
    int pma_set_Parameter(std::uint16_t id);
    int pma_set_shutter(std::uint16_t id);
    int checkPMAParameter();
    bool gateMoveRelLwl(int step);
    bool gateMotorSpeed();
    bool gateOriginCalibration();
    bool gateZeroReturn();
    bool gateMotorBusyCheck(int ms);
    bool gateMeasureInit();
    void btnUSB_Click();
    void btnUnitRead_Click();
    void btnUnitWrite_Click();
    void btnParaGet_Click();
    void btnParaSet2_Click();
    void btnParaSet_Click();
    void btnCalibRead_Click();
    void btnCalibWrite_Click();
    void btnTemp_Click();
    void btnPMASet_Click();
    void btnGateLwl_Click();
    void btnGateClose_Click();
    void btnGateStepperReset_Click();
    void btnGatePicReset_Click();

    // ------------------------------------------------------- processing
    // Folder processing: axis, evaluation, formula, judgement display.
    void setWLRange(double lower, double upper);
    void setWLAxis();
    int getWLtoCH(double wl) const;
    // The estimate, or why there is none (said in the log box).
    EvaluationOutcome CalcProcess(bool bolOneOrALL);
    // No estimate: shown as "----", judged "C", the estimate cells left empty.
    // Returns the result as shown, for the measurement's rows.
    RecordResult DispCalc(std::optional<double> dblCalc);
    void btnJudgeFormula1_Click();
    void dispJudgeFormula1();

    // ------------------------------------------------------------ files
    // Folder files: file set, references, formula files, reading back.
    void chkFileSave_CheckedChanged();
    void SpecFileSave(const RecordResult& result);
    void createSaveFolder();
    bool ReadCSV(const QString& FileName, int FileNum);
    bool FileReadWhite();
    bool FileReadDark();
    bool FileReadWLAxis();
    void txtWhiteFile1_Enter();
    void txtWhiteFile1_Leave();
    void txtDarkFile1_Enter();
    void txtDarkFile1_Leave();
    void txtWLAxisFile1_Enter();
    void txtWLAxisFile1_Leave();
    void btnOpenWhite1_Click();
    void btnOpenDark1_Click();
    void btnOpenWLAxis1_Click();
    void btnCalLoad1_Click();
    void subCalLoad(const QString& FileName);
    void btnFileRead_Click();
    // Enter in a path field moves the focus on, which reads the file once.
    // True when the key was acted on.
    bool txtWhiteFile1_KeyDown(int key);
    bool txtDarkFile1_KeyDown(int key);
    bool txtWLAxisFile1_KeyDown(int key);

    // --------------------------------------------------------- settings
    // Folder settings: settings file, language file, entry filters.
    void SettingIniRead();
    bool SettingIniCheck();
    void SettingIniWrite();
    void LanguageIniRead();
    // One key handler and one leave handler per number kind; the field is the
    // sender. A key handler returns true when it refuses the character.
    bool checkDouble_KeyPress(QLineEdit* sender, char32_t keyChar);
    void checkDouble_Leave(QLineEdit* sender);
    bool checkUInt_KeyPress(QLineEdit* sender, char32_t keyChar);
    void checkUInt_Leave(QLineEdit* sender);
    bool checkInt_KeyPress(QLineEdit* sender, char32_t keyChar);
    void checkInt_Leave(QLineEdit* sender);

    // ----------------------------------------------------------- graphs
    // Folder graphs: the two charts, markers and toggles.
    void SetGraph();
    void DrawGraph(int kind);
    void ClearGraph(int kind);
    void graphClearExe();
    void btnClear_Click();
    void btnGraphClear_Click();
    void btnDiff1_Click();
    void btnDiff2_Click();
    void chkDispGraph_CheckedChanged();
    void btnMarker_Click();
    void dispMarkerButton();
    void btnGrid_Click();
    void dispGridButton();
    void btnLatest_Click();
    void dispLatestButton();
    void btnMonitor_Click();
    void dispMonitorButton();
    void dispMarker(bool flg);

    // --------------------------------------------------------------- io
    // Folder io: serial link, barcode entry, sounds.
    void RS232CReset();
    void RS232CClose();
    void btnRS232C_Click();
    void btnRSSendSL_Click();
    void btnRSSendST_Click();
    void DelShowGraph();
    void btnBarcode_Click();
    // Returns true when the key was consumed (Enter acted on).
    bool txtBarcode_KeyDown(int key);
    void txtBarcode_Enter();
    void txtBarcode_Leave();
    void subBeepOK();
    void subBeepError();
    void btnWaveError_Click();
    void btnWaveOK_Click();
    void btnMonitorWaveError_Click();
    void btnMonitorWaveOK_Click();
    void txtWaveError_Leave();
    void txtWaveOK_Leave();
    // Enter in a sound path field takes the path; true when the key was acted on.
    bool txtWaveError_KeyDown(int key);
    bool txtWaveOK_KeyDown(int key);
    // The receive handler, on the serial link's own thread.
    void serialPort1_DataReceived(std::string_view bytes);

    // ---------------------------------------------------------- screens
    // Folder screens: layout, tabs, screen switching.
    void RelocationForm();
    void RelocationFormMessage(int intSysWidth, int intSysHeight);
    void RelocationFormMain(int intSysWidth, int intSysHeight);
    void RelocationFormSub(int intSysWidth, int intSysHeight);
    void dispVirtualTabWidth();
    void btnVirtualTabAllDisable();
    void setButtonTextColor();
    void btnSoftSetting_Click();
    void btnBack_Click();
    void btnSoftInfo_Click();
    void btnTabSoftSetting_Click();
    void btnTabChCorrect_Click();
    void btnTabCondition_Click();
    void btnTabParameter_Click();
    void btnTabAdvanced_Click();
    void btnTabDebug_Click();
    void ViewMenu();
    void ViewEasyDisp();
    void DelViewTargetScreen(int branch);
    void btnMenu_Click();
    void btnEasyDisp_Click();

    // ====================================================== state fields
    // Spectrum arrays: 2048 slots, the first CH_MAX used, all starting at 0.
    std::array<int, kSpectrumSlots> PintReadVal{};
    std::array<int, kSpectrumSlots> PintWhite{};
    std::array<int, kSpectrumSlots> PintDark{};
    std::array<int, kSpectrumSlots> PintGetVal{};
    std::array<int, kSpectrumSlots> PintSUMVal{};
    std::array<int, kSpectrumSlots> PintDispVal{};
    std::array<double, kSpectrumSlots> PdblWLAxis{};
    std::array<double, kSpectrumSlots> ParAbs{};
    std::array<double, kSpectrumSlots> ParAbsSm{};
    std::array<double, kSpectrumSlots> ParAbs1st{};
    std::array<double, kSpectrumSlots> ParAbs2nd{};
    std::array<double, 10> PdblSUMCalc{};
    std::array<std::int8_t, 32> PcCommandBuf{};
    std::array<std::string, 100> PstrIni{};
    std::array<bool, 100> PbolIni{};

    int CH_MAX = 0;
    double PdblWaveLower = 0.0, PdblWaveUpper = 0.0, PdblWaveUnit = 0.0;

    // Measurement cycle.
    bool PbolMeasureFlg = false;
    bool PbolMeasureOne = false;
    // Read by the serial thread for its trigger log line.
    std::atomic<std::int32_t> PlngMeasureNum{0};
    std::int32_t PlngMeasureNumMax = 0;
    int PintSUM = 0;
    int PintRemove = 0;
    int PintSUMCount = 0;
    bool PbolSUMCalc = false;
    // Written by the serial thread, read and cleared on the user-interface thread.
    std::atomic<bool> PbolPushFlag{false};
    // Counted by the serial thread, reset on the user-interface thread.
    std::atomic<std::int32_t> PlngRSNum{0};

    // Processing, judgement and chart switches.
    bool PbolDiff1 = true;
    bool PbolDiff2 = false;
    bool PbolJudgeFormula1 = false;
    bool PbolWhiteFlg1 = false;
    bool PbolDarkFlg1 = false;
    bool PbolWLAxisFlg1 = false;
    bool PbolGraphClear = false;
    bool PbolMarkerFlg = false, PbolGridFlg = false, PbolLatestFlg = false, PbolMonitorFlg = false;
    double PdblGraphWaveLower = 0.0, PdblGraphWaveUpper = 0.0, PdblGraphXInterval = 0.0;
    double PdblGraph1YLower = 0.0, PdblGraph1YUpper = 0.0, PdblGraph1YInterval = 0.0;
    double PdblGraph2YInterval = 0.0;

    // Device.
    RcHandle DeviceHandle = kRcNullHandle;
    RcHandle PipeHandle = kRcNullHandle;
    std::uint16_t DeviceID = 0;
    int iResult = 0;

    // Data files: the running set holds the switch and the counter, so it
    // is declared (and built) before the two fields that live in it.
private:
    FileSetSession fileSet;

public:
    bool& PbolFileSave = fileSet.saving();
    QString PstrFileName;
    std::int32_t& PlngFileNum = fileSet.counter();
    std::int32_t Pint32LastTime = 0;

    // Serial link.
    int PintCommandBufIndex = 0;
    std::int32_t PintRS232CTime = 0;

    // Barcode and sounds.
    bool PbolBarcode = false;
    bool PbolBarcodeEnter = false;
    QString PstrWaveError;
    QString PstrWaveOK;
    // The journal file (DB_JOURNAL_FILE); empty: the standard name.
    QString PstrJournalFile;

    // Screens. The serial thread reads PintScreen.
    std::atomic<int> PintScreen{0};
    int PintBranch = 0;
    static int PintDeviceSel;
    bool PbolDebugButtonVisible = false;
    bool PbolAdvancedButtonVisible = false;

    // Gate and motor values of the hidden excitation-light gate.
    int PintGateWlPulseCoef = 0, PintGateBaseLwl = 0, PintGateBaseSwl = 0;
    int PintMotorSpeed = 0, PintLwlOld = 0;

    // ====================================================== controls
    // Views and message label.
    QFrame* panelMain = makePanel(this, "panelMain");
    QGroupBox* groupBoxSub = makeGroup(this, "groupBoxSub", QString());
    QLabel* labelGeneralMessage =
        makeLabel(this, "labelGeneralMessage", QStringLiteral("汎用メッセージ領域"));

    // Graph view.
    QLabel* label21 = makeLabel(this, "label21", QStringLiteral("データ数："));
    QLabel* lblFileNum = makeLabel(this, "lblFileNum", QStringLiteral("---"));
    QLabel* label16 = makeLabel(this, "label16", QStringLiteral("ファイル名："));
    QLabel* lblFileName = makeLabel(this, "lblFileName", QStringLiteral("---"));
    QPushButton* btnCalLoad1 = makeButton(this, "btnCalLoad1", QStringLiteral("検量式1"));
    QLabel* lblCalcFileName1 = makeLabel(this, "lblCalcFileName1", QStringLiteral("---"));
    QPushButton* btnCalLoad2 = makeButton(this, "btnCalLoad2", QStringLiteral("検量式2"));
    QLabel* lblCalcFileName2 = makeLabel(this, "lblCalcFileName2", QStringLiteral("---"));
    QFrame* panelUpperButtons = makePanel(this, "panelUpperButtons");
    QPushButton* chkFileSave = makeToggle(this, "chkFileSave", QStringLiteral("データ保存"));
    QPushButton* btnFileRead = makeButton(this, "btnFileRead", QStringLiteral("データ読込"));
    QPushButton* btnMonitor = makeButton(this, "btnMonitor", QStringLiteral("モニタ"));
    QFrame* panelJudge1 = makePanel(this, "panelJudge1");
    QLabel* lblCalcAns1 = makeLabel(this, "lblCalcAns1", QStringLiteral("0.00"));
    QLabel* lblCalcMoji1 = makeLabel(this, "lblCalcMoji1", QStringLiteral("-"));
    QFrame* panelJudge2 = makePanel(this, "panelJudge2");
    QLabel* lblCalcAns2 = makeLabel(this, "lblCalcAns2", QStringLiteral("0.00"));
    QLabel* lblCalcMoji2 = makeLabel(this, "lblCalcMoji2", QStringLiteral("-"));
    // What stands in the way of trusting the result shown (StationAlerts), over the upper chart.
    QLabel* lblAlert = makeLabel(this, "lblAlert", QString());
    SpectrumChart* chart1 = nullptr;  // created in the constructor
    SpectrumChart* chart2 = nullptr;
    QPushButton* btnMeasureOne = makeButton(this, "btnMeasureOne", QStringLiteral("単発計測"));
    QPushButton* btnMeasure = makeButton(this, "btnMeasure", QStringLiteral("連続計測"));
    QPushButton* btnMarker = makeButton(this, "btnMarker", QStringLiteral("CALﾏｰｶｰ"));
    QPushButton* btnLatest = makeButton(this, "btnLatest", QStringLiteral("最新のみ"));
    QPushButton* btnGrid = makeButton(this, "btnGrid", QStringLiteral("グリッド"));
    QPushButton* btnClear = makeButton(this, "btnClear", QStringLiteral("クリア"));
    QPushButton* btnSoftSetting = makeButton(this, "btnSoftSetting", QStringLiteral("設 定"));
    QPushButton* btnEasyDisp = makeButton(this, "btnEasyDisp", QStringLiteral("検査ﾓｰﾄﾞ"));
    QPushButton* btnMenu = makeButton(this, "btnMenu", QStringLiteral("メニュー"));
    QPushButton* btnEnd = makeButton(this, "btnEnd", QStringLiteral("終 了"));

    // Settings sub-screen.
    QPlainTextEdit* txtDisp = makeLogBox(this, "txtDisp");
    QFrame* panelVirtualTab = makePanel(this, "panelVirtualTab");
    QPushButton* btnTabSoftSetting = makeButton(this, "btnTabSoftSetting", QStringLiteral("ｿﾌﾄｳｪｱ設定"));
    QPushButton* btnTabChCorrect = makeButton(this, "btnTabChCorrect", QStringLiteral("ﾁｬﾝﾈﾙ補正"));
    QPushButton* btnTabCondition = makeButton(this, "btnTabCondition", QStringLiteral("測定条件"));
    QPushButton* btnTabParameter = makeButton(this, "btnTabParameter", QStringLiteral("分光器ﾊﾟﾗﾒｰﾀ"));
    QPushButton* btnTabAdvanced = makeButton(this, "btnTabAdvanced", QStringLiteral("高度な設定"));
    QPushButton* btnTabDebug = makeButton(this, "btnTabDebug", QStringLiteral("DEBUG"));
    QPushButton* btnSoftInfo = makeButton(this, "btnSoftInfo", QStringLiteral("ソフト情報"));
    QPushButton* btnBack = makeButton(this, "btnBack", QStringLiteral("戻  る"));

    // Page: software settings.
    QGroupBox* groupBoxSoftSetting =
        makeGroup(this, "groupBoxSoftSetting", QStringLiteral("ソフトウェア設定"));
    QLabel* lblParaTimeDefault = makeLabel(this, "lblParaTimeDefault", QStringLiteral("初期積算時間："));
    QLineEdit* txtParaTimeDefault = makeEdit(this, "txtParaTimeDefault", QStringLiteral("100"), 8);
    QLabel* lblParaTimeDefaultUnit = makeLabel(this, "lblParaTimeDefaultUnit", QStringLiteral("ms"));
    QLineEdit* txtRSWait = makeEdit(this, "txtRSWait", QStringLiteral("500"), 8);
    QLabel* lblAutoMeasureWait = makeLabel(this, "lblAutoMeasureWait", QStringLiteral("点灯ディレイ："));
    QLineEdit* txtAutoMeasureWait = makeEdit(this, "txtAutoMeasureWait", QStringLiteral("500"), 8);
    QLineEdit* txtTimer = makeEdit(this, "txtTimer", QStringLiteral("1000"), 8);
    QLineEdit* txtMeasureMaxNum = makeEdit(this, "txtMeasureMaxNum", QStringLiteral("1"), 8);
    QLineEdit* txtSmo = makeEdit(this, "txtSmo", QStringLiteral("4"), 8);
    QLineEdit* txtSeg = makeEdit(this, "txtSeg", QStringLiteral("4"), 8);
    QLineEdit* txtSampleOffset = makeEdit(this, "txtSampleOffset", QStringLiteral("0"), 8);
    QLineEdit* txtSUM = makeEdit(this, "txtSUM", QStringLiteral("10"), 8);
    QLineEdit* txtRemove = makeEdit(this, "txtRemove", QStringLiteral("0"), 8);
    QComboBox* cboRS232 = makeCombo(this, "cboRS232");
    QLineEdit* txtRSSendSL = makeEdit(this, "txtRSSendSL", QStringLiteral("1"), 8);
    QLineEdit* txtRSSendST = makeEdit(this, "txtRSSendST", QStringLiteral("1000"), 8);
    QGroupBox* groupBox4 = makeGroup(this, "groupBox4", QStringLiteral("第二グラフ"));
    QLineEdit* txtYUpper = makeEdit(this, "txtYUpper", QStringLiteral("0"), 8);
    QLineEdit* txtYLower = makeEdit(this, "txtYLower", QStringLiteral("0"), 8);
    QLineEdit* textBox3 = makeEdit(this, "textBox3", QString());
    QPushButton* btnDiff1 = makeButton(this, "btnDiff1", QStringLiteral("一"));
    QLabel* lblDiff1 = makeLabel(this, "lblDiff1", QStringLiteral("一次微分"));
    QPushButton* btnDiff2 = makeButton(this, "btnDiff2", QStringLiteral("二"));
    QLabel* lblDiff2 = makeLabel(this, "lblDiff2", QStringLiteral("二次微分"));
    QPushButton* btnSUMCalc = makeButton(this, "btnSUMCalc", QStringLiteral("推"));
    QLabel* lblSUMCalc = makeLabel(this, "lblSUMCalc", QStringLiteral("：積算演算処理"));
    QPushButton* btnRS232C = makeButton(this, "btnRS232C", QStringLiteral("更 新"));
    QPushButton* btnRSSendSL = makeButton(this, "btnRSSendSL", QStringLiteral("点灯番号"));
    QPushButton* btnRSSendST = makeButton(this, "btnRSSendST", QStringLiteral("点灯時間"));
    QGroupBox* groupBoxGate = makeGroup(this, "groupBoxGate", QStringLiteral("蛍光・励起光 設定"));
    QLineEdit* txtGateLwl = makeEdit(this, "txtGateLwl", QStringLiteral("500"), 3);
    QLineEdit* txtGateSwl = makeEdit(this, "txtGateSwl", QStringLiteral("300"), 3);
    QLineEdit* txtGateIntervalStep = makeEdit(this, "txtGateIntervalStep", QStringLiteral("10"), 3);
    QPushButton* btnGateLwl = makeButton(this, "btnGateLwl", QStringLiteral("長波長端"));
    QPushButton* btnGatePicReset = makeButton(this, "btnGatePicReset", QStringLiteral("PICリセット"));
    QPushButton* btnGateStepperReset =
        makeButton(this, "btnGateStepperReset", QStringLiteral("ステッパリセット"));
    QPushButton* btnGateClose = makeButton(this, "btnGateClose", QStringLiteral("ゲート閉鎖"));
    QPushButton* btnGateSwl = makeButton(this, "btnGateSwl", QStringLiteral("短波長端"));

    // Page: channel correction.
    QGroupBox* groupBoxChCorrect = makeGroup(this, "groupBoxChCorrect", QStringLiteral("チャンネル補正"));
    QLabel* lblDevice1 = makeLabel(this, "lblDevice1", QStringLiteral("装置１"));
    QGroupBox* groupDevice1 = makeGroup(this, "groupDevice1", QString());
    QLabel* lblFileWhite1 = makeLabel(this, "lblFileWhite1", QStringLiteral("WhiteFile"));
    QLineEdit* txtWhiteFile1 = makeEdit(this, "txtWhiteFile1", QString(), 512);
    QPushButton* btnOpenWhite1 = makeButton(this, "btnOpenWhite1", QStringLiteral("..."));
    QLabel* lblFileDark1 = makeLabel(this, "lblFileDark1", QStringLiteral("DarkFile"));
    QLineEdit* txtDarkFile1 = makeEdit(this, "txtDarkFile1", QString(), 512);
    QPushButton* btnOpenDark1 = makeButton(this, "btnOpenDark1", QStringLiteral("..."));
    QLabel* lblFileWLAxis1 = makeLabel(this, "lblFileWLAxis1", QStringLiteral("波長軸"));
    QLineEdit* txtWLAxisFile1 = makeEdit(this, "txtWLAxisFile1", QString(), 512);
    QPushButton* btnOpenWLAxis1 = makeButton(this, "btnOpenWLAxis1", QStringLiteral("..."));
    QLabel* lblDevice2 = makeLabel(this, "lblDevice2", QStringLiteral("装置2"));
    QGroupBox* groupDevice2 = makeGroup(this, "groupDevice2", QString());
    QLabel* lblFileWLAxis2 = makeLabel(this, "lblFileWLAxis2", QStringLiteral("波長軸"));
    QLineEdit* txtWLAxisFile2 = makeEdit(this, "txtWLAxisFile2", QString(), 512);
    QPushButton* btnOpenWLAxis2 = makeButton(this, "btnOpenWLAxis2", QStringLiteral("..."));

    // Page: measurement conditions.
    QGroupBox* groupBoxCondition = makeGroup(this, "groupBoxCondition", QStringLiteral("測定条件"));
    QFrame* panelConditionJudge1 = makePanel(this, "panelConditionJudge1");
    QPushButton* btnJudgeFormula1 = makeButton(this, "btnJudgeFormula1", QStringLiteral("判"));
    QLabel* lblJudgeFormula1 = makeLabel(this, "lblJudgeFormula1", QStringLiteral("判定値1"));
    QLabel* lblJudgeA1 = makeLabel(this, "lblJudgeA1", QStringLiteral("A <"));
    QLineEdit* txtCalLow1 = makeEdit(this, "txtCalLow1", QStringLiteral("10.00"), 10);
    QLabel* lblJudgeB1 = makeLabel(this, "lblJudgeB1", QStringLiteral("< B <"));
    QLineEdit* txtCalHigh1 = makeEdit(this, "txtCalHigh1", QStringLiteral("20.00"), 10);
    QLabel* lblJudgeC1 = makeLabel(this, "lblJudgeC1", QStringLiteral("< C"));
    QFrame* panelConditionJudge2 = makePanel(this, "panelConditionJudge2");
    QPushButton* btnGraphClear = makeButton(this, "btnGraphClear", QStringLiteral("毎"));
    QLabel* lblGraphClear = makeLabel(this, "lblGraphClear", QStringLiteral("毎回消去"));
    QPushButton* btnBarcode = makeButton(this, "btnBarcode", QStringLiteral("バ"));
    QLabel* lblBarcodeUse = makeLabel(this, "lblBarcodeUse", QStringLiteral("バーコード使用"));
    QLabel* lblBarcode = makeLabel(this, "lblBarcode", QStringLiteral("バーコード"));
    QLineEdit* txtBarcode = makeEdit(this, "txtBarcode", QString(), 32);
    QPushButton* btnMonitorWaveError = makeButton(this, "btnMonitorWaveError", QStringLiteral("エラー音"));
    QLineEdit* txtWaveError = makeEdit(this, "txtWaveError", QString(), 512);
    QPushButton* btnWaveError = makeButton(this, "btnWaveError", QStringLiteral("..."));
    QPushButton* btnMonitorWaveOK = makeButton(this, "btnMonitorWaveOK", QStringLiteral("Ｏ Ｋ 音"));
    QLineEdit* txtWaveOK = makeEdit(this, "txtWaveOK", QString(), 512);
    QPushButton* btnWaveOK = makeButton(this, "btnWaveOK", QStringLiteral("..."));

    // Page: spectrometer parameters.
    QGroupBox* groupBoxParameter = makeGroup(this, "groupBoxParameter", QStringLiteral("分光器パラメータ"));
    QFrame* panelRCTG = makePanel(this, "panelRCTG");
    QLineEdit* txtParaTime = makeEdit(this, "txtParaTime", QString(), 8);
    QLineEdit* txtParaGain = makeEdit(this, "txtParaGain", QString(), 3);
    QLabel* lblParaGainCommentary =
        makeLabel(this, "lblParaGainCommentary", QStringLiteral("(0:Low / 1:High / 255:機能なし)"));
    QPushButton* btnParaSet = makeButton(this, "btnParaSet", QStringLiteral("パラメータ設定"));
    QFrame* panelPMA = makePanel(this, "panelPMA");
    QComboBox* cboPMAAmpGain = makeCombo(this, "cboPMAAmpGain");
    QComboBox* cboPMA2Power = makeCombo(this, "cboPMA2Power");
    QComboBox* cboPMA2Gain = makeCombo(this, "cboPMA2Gain");
    QLineEdit* txtPMAExposureTime = makeEdit(this, "txtPMAExposureTime", QString());
    QLineEdit* txtPMAPixelClock = makeEdit(this, "txtPMAPixelClock", QString());
    QPushButton* btnPMASet = makeButton(this, "btnPMASet", QStringLiteral("パラメータ設定"));

    // Page: advanced settings (calibration formula).
    QGroupBox* groupBoxAdvanced = makeGroup(this, "groupBoxAdvanced", QStringLiteral("高度な設定"));
    QGroupBox* groupBoxCalibrate1 = makeGroup(this, "groupBoxCalibrate1", QStringLiteral("検量式1"));
    QLineEdit* txtR1Base = makeEdit(this, "txtR1Base", QString());
    std::array<QLineEdit*, 6> txtR1Coef{
        makeEdit(this, "txtR1Coef1", {}, 16), makeEdit(this, "txtR1Coef2", {}, 16),
        makeEdit(this, "txtR1Coef3", {}, 16), makeEdit(this, "txtR1Coef4", {}, 16),
        makeEdit(this, "txtR1Coef5", {}, 16), makeEdit(this, "txtR1Coef6", {}, 16)};
    std::array<QLineEdit*, 6> txtR1Wave{
        makeEdit(this, "txtR1Wave1", {}, 8), makeEdit(this, "txtR1Wave2", {}, 8),
        makeEdit(this, "txtR1Wave3", {}, 8), makeEdit(this, "txtR1Wave4", {}, 8),
        makeEdit(this, "txtR1Wave5", {}, 8), makeEdit(this, "txtR1Wave6", {}, 8)};
    QPlainTextEdit* txtR1Ans = makeLogBox(this, "txtR1Ans");
    QPushButton* btnCalLoad1Adv = makeButton(this, "btnCalLoad1Adv", QStringLiteral("検量式1読込"));
    QGroupBox* groupBoxCalibrate2 = makeGroup(this, "groupBoxCalibrate2", QStringLiteral("検量式2"));
    QPlainTextEdit* txtR2Ans = makeLogBox(this, "txtR2Ans");

    // Page: DEBUG.
    QGroupBox* groupBoxDebug = makeGroup(this, "groupBoxDebug", QStringLiteral("DEBUG"));
    QGroupBox* groupDebugRCTG = makeGroup(this, "groupDebugRCTG", QStringLiteral("分光器 (RC / TG / TM)"));
    QPushButton* btnUSB = makeButton(this, "btnUSB", QStringLiteral("接  続"));
    QGroupBox* groupBox1 = makeGroup(this, "groupBox1", QStringLiteral("ユニット情報"));
    QLineEdit* txtID = makeEdit(this, "txtID", QString());
    QLineEdit* txtSensorName = makeEdit(this, "txtSensorName", QString());
    QLineEdit* txtSerialNumber = makeEdit(this, "txtSerialNumber", QString());
    QLineEdit* txtWaveLower = makeEdit(this, "txtWaveLower", QString());
    QLineEdit* txtWaveUpper = makeEdit(this, "txtWaveUpper", QString());
    QPushButton* btnUnitRead = makeButton(this, "btnUnitRead", QStringLiteral("情報取得"));
    QPushButton* btnUnitWrite = makeButton(this, "btnUnitWrite", QStringLiteral("情報設定"));
    QGroupBox* groupBox6 = makeGroup(this, "groupBox6", QStringLiteral("温度"));
    QLineEdit* txtTemp = makeEdit(this, "txtTemp", QStringLiteral("---"));
    QPushButton* btnTemp = makeButton(this, "btnTemp", QStringLiteral("温度取得"));
    QGroupBox* groupBox3 = makeGroup(this, "groupBox3", QStringLiteral("補正係数"));
    QLineEdit* txtCalibA = makeEdit(this, "txtCalibA", QString());
    std::array<QLineEdit*, 5> txtCalibB{makeEdit(this, "txtCalibB1", {}), makeEdit(this, "txtCalibB2", {}),
                                        makeEdit(this, "txtCalibB3", {}), makeEdit(this, "txtCalibB4", {}),
                                        makeEdit(this, "txtCalibB5", {})};
    QPushButton* btnCalibRead = makeButton(this, "btnCalibRead", QStringLiteral("補正係数取得"));
    QPushButton* btnCalibWrite = makeButton(this, "btnCalibWrite", QStringLiteral("補正係数設定"));
    QGroupBox* groupBox5 = makeGroup(this, "groupBox5", QStringLiteral("分光器パラメータ"));
    QLineEdit* txtParaTime2 = makeEdit(this, "txtParaTime2", QString());
    QLineEdit* txtParaGain2 = makeEdit(this, "txtParaGain2", QString());
    QLineEdit* txtParaEdge = makeEdit(this, "txtParaEdge", QString());
    QLineEdit* txtParaMode = makeEdit(this, "txtParaMode", QString());
    QPushButton* btnParaGet = makeButton(this, "btnParaGet", QStringLiteral("パラメータ取得"));
    QPushButton* btnParaSet2 = makeButton(this, "btnParaSet2", QStringLiteral("パラメータ設定"));
    QGroupBox* groupDebugOther = makeGroup(this, "groupDebugOther", QStringLiteral("その他"));
    QLineEdit* txtSaveFolder = makeEdit(this, "txtSaveFolder", QStringLiteral("FolderName"));
    QLineEdit* txtWaveCH = makeEdit(this, "txtWaveCH", QStringLiteral("512"));
    QLineEdit* txtWaveStart = makeEdit(this, "txtWaveStart", QStringLiteral("600"));
    QLineEdit* txtWaveEnd = makeEdit(this, "txtWaveEnd", QStringLiteral("840"));
    QGroupBox* groupDebugUnknown = makeGroup(this, "groupDebugUnknown", QStringLiteral("盲腸"));
    QCheckBox* chkDispGraph = makeCheck(this, "chkDispGraph", QStringLiteral("微分ｽﾍﾟｸﾄﾙ"));
    QCheckBox* chkFileSaveOne = makeCheck(this, "chkFileSaveOne", QStringLiteral("単発保存"));
    QGroupBox* groupDebugPMA = makeGroup(this, "groupDebugPMA", QStringLiteral("分光器 (PMA)"));
    QPushButton* btnPmaUSB = makeButton(this, "btnPmaUSB", QStringLiteral("接  続"));
    QPushButton* btnPmaUnitRead = makeButton(this, "btnPmaUnitRead", QStringLiteral("情報取得"));
    QPushButton* btnPmaParaGet = makeButton(this, "btnPmaParaGet", QStringLiteral("パラメータ取得"));
    QPushButton* btnPmaParaSet = makeButton(this, "btnPmaParaSet", QStringLiteral("パラメータ設定"));

    // Non-visual parts.
    QTimer* timer1 = new QTimer(this);

    // Secondary screens, created at load and reused.
    FormMenu* frmMenu = nullptr;
    FormEasyDisp* frmEasyDisp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // A close from outside (window manager, Alt+F4, the system's end task)
    // is the end button: asked first, then the orderly exit.
    void closeEvent(QCloseEvent* event) override;

private:
    // The inspection screen shows the station's barcode mode and hands the
    // keys of its own barcode field to the station's barcode entry.
    friend class FormEasyDisp;
    // The tests' one way in to what the operations keep to themselves.
    friend struct Form1Probe;

    StationServices services;

    // Spine.
    // Pause on the user-interface thread, through the station clock.
    void pause(std::uint32_t ms);
    // Folder of the program: the settings and language files live here.
    QString programFolder() const;
    // A settings file the station cannot start with: the application is
    // asked to end, and the load stops there.
    void requestQuit();
    // The quit question of the end button; true on Yes.
    bool endConfirmed();
    // AppClose up to the closing of the window: settings, device, port.
    void shutDown();

    // Measurement.
    // A start whose fields could not finish a measurement is refused with
    // the error sound and the reason in the log box; true when refused.
    bool refuseStart(const std::string& refusal);
    // The frame counts of a start, and the channel count checked with them;
    // none when the start is refused.
    std::optional<FrameCounts> startFrameCounts();
    // What every start sets up: the charts, the frame counts, the counters.
    void prepareMeasurements(const FrameCounts& counts);
    // btnMeasure idle ("連続計測") or running ("計測中" on light cyan).
    void showMeasureButton(bool measuring);
    // The failure path of a frame that the spectrometer did not deliver.
    int frameFailed();
    // Completes a measurement once its last frame was taken.
    void finishMeasurement(int offset);

    // Files.
    // The C file's result row of the measurement just counted (called by DispCalc).
    void appendResultRow(const RecordResult& result);
    // The save switch and the counts as the file set stands: "保存エラー" on
    // red while its last write lost something.
    void showFileSetState();
    // A reference file chosen through the open dialog: its path into `pathBox`, then read.
    void openReferenceFile(const QString& filter, QLineEdit* pathBox, bool& loaded, bool (Form1::*read)());

    // Settings.
    // Puts the key and leave filters on every numeric field.
    void installEntryFilters();
    // One settings row applied at start, and its value at the exit.
    void applySetting(const SettingRow& row, const std::string& value);
    std::string settingNow(const SettingRow& row);

    // Serial link and barcode.
    bool serialOpen() const;
    // The port list entry kept in the settings: the open port's, else the chosen one.
    int serialPortSetting() const;
    void serialWriteLine(const std::string& text);
    // Writes bytes with no line end added (the gate's reset commands).
    void serialWrite(const std::string& bytes);
    // A failure of the open line, on the link's own thread: logged.
    void serialFault(const SerialFault& fault);
    // Puts the port the settings would keep back into the port box.
    void showSerialPort();
    // The barcode field the next scan goes to: the one of the screen in
    // front; null while barcode mode is off or that field is not shown.
    QLineEdit* scanField() const;
    // Barcode mode (PbolBarcode) shown on both screens: toggle texts and the
    // visibility of the barcode fields and their captions. Focus is left alone.
    void showBarcodeMode();
    // A key in a barcode field, the main screen's or the inspection
    // screen's (whose code the main screen's field mirrors). True when taken.
    bool barcodeKeyDown(int key, QLineEdit* field);
    // A code typed on a working screen outside the barcode field and ended
    // with Enter. True when the Enter is taken (said on the screen, not
    // passed to the control in focus).
    bool strayScan();
    // The word on the last scan shown with the alerts; empty: none.
    QString barcodeNotice_;

    // Screens.
    // Wires every control to its handler.
    void connectHandlers();
    // The alerts of both working screens from the station's state as it stands.
    void showAlerts();
    // The graph view's alert at the upper chart's top right, below any marker
    // label it would hide; again whenever the chart's size or markers change.
    void placeAlert();
    // A single measurement under way shows on its buttons ("計測中").
    void showSingleMeasuring(bool measuring);
    // The formula's provenance checked again after a change of the processing
    // or of the formula fields, and the alerts shown.
    void processingChanged();

    // Journal: a row per finished measurement and per read-back row (its S file and row).
    void journalRecord(JournalTrigger trigger, const EvaluationOutcome& outcome, char letter,
                       const QString& source = {}, int sourceRow = 0);
    // DB_JOURNAL_FILE, beside the program when relative.
    QString journalPath() const;
    // What the next single measurement is started by, and what started the running one.
    JournalTrigger pendingTrigger_ = JournalTrigger::Single, measureTrigger_ = JournalTrigger::Single;
    std::shared_ptr<class JournalWriter> journal_;  // opened at the first row
    bool journalFailing_ = false;                   // its last write failed
    // The loaded formula's provenance against the processing in force; a
    // change of verdict is said in the log box.
    void checkFormulaProvenance();
    ProvenanceWatch formulaProvenance_;
    MeasurementReasons measurementReasons_;

    // ParAbs, ParAbs1st and ParAbs2nd hold the spectra of the last
    // evaluation; false when it had none of its own (they were cleared).
    bool PbolSpectraEvaluated = true;
    // The letter of the last result shown ("-" before the first): rows
    // written without a judgement of their own take it.
    char shownLetter_ = '-';
    // Where the data files go; null: the disk.
    class DataFileSink* dataFileSink = nullptr;
    // Chart ranges last reported as unusable, so that a report is not repeated at every measurement.
    QString graphRangeReport_;
    int openPortEntry_ = -1;  // list entry of the port the link has open
    // Scrolls groupBoxSub on small screens; made with the layout.
    SubScreenScroll* subScroll = nullptr;
    bool shownOnce_ = false;
    bool closing_ = false;
    bool quitRequested_ = false;
};

}  // namespace Lumedra
