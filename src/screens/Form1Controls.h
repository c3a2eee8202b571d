/*
 * Builds nearly the whole window in one constructor call: the default member initializers run from
 * top to bottom, each making a control through the factories in Controls.h with the window as
 * parent and keeping a plain pointer to it. The two charts start as null and are filled in by the
 * window later. Qt's parent-child tree owns the controls, so the struct deletes nothing and its
 * pointers are good only while those parents live. Code elsewhere works on the controls through
 * these pointers, as showAlerts() does with lblAlert and the formula fields.
 */
#pragma once
// The controls of the station's main window, made in code under the object
// names the rest of the program knows them by. The window holds them as its
// private `ui`; the layout (QtMainScreen) places them and the window's
// operations read and fill them.

#include <QTimer>
#include <array>

#include "screens/Controls.h"

namespace Lumedra {

// A forward declaration is enough for the two pointers below; a file that calls into a chart, such
// as Form1_alerts.cpp, includes graphs/SpectrumChart.h itself.
class SpectrumChart;

// The window pointer must stay the first member, because members are initialized in declaration
// order and the initializers below read it. Moving a control's declaration changes when it is
// created, and with it Qt's default tab and stacking order among siblings. The object name is a
// separate string beside each member, so renaming a control means changing both.
struct Form1Controls {
    // Needs a window whose QWidget part is already constructed, since the controls are parented to
    // it at once. With a null window they would become parentless top-level widgets that no parent
    // deletes. In the initializer the inner name is the parameter and the outer one the member.
    explicit Form1Controls(QWidget* window) : window(window) {}

    // The main window: every control is made in it, before the layout moves
    // it into its panel or page.
    QWidget* const window;

    // Views and message label.
    QFrame* panelMain = makePanel(window, "panelMain");
    QGroupBox* groupBoxSub = makeGroup(window, "groupBoxSub", QString());
    QLabel* labelGeneralMessage =
        makeLabel(window, "labelGeneralMessage", QStringLiteral("汎用メッセージ領域"));

    // Graph view.
    QLabel* label21 = makeLabel(window, "label21", QStringLiteral("データ数："));
    QLabel* lblFileNum = makeLabel(window, "lblFileNum", QStringLiteral("---"));
    QLabel* label16 = makeLabel(window, "label16", QStringLiteral("ファイル名："));
    QLabel* lblFileName = makeLabel(window, "lblFileName", QStringLiteral("---"));
    QPushButton* btnCalLoad1 = makeButton(window, "btnCalLoad1", QStringLiteral("検量式1"));
    QLabel* lblCalcFileName1 = makeLabel(window, "lblCalcFileName1", QStringLiteral("---"));
    QPushButton* btnCalLoad2 = makeButton(window, "btnCalLoad2", QStringLiteral("検量式2"));
    QLabel* lblCalcFileName2 = makeLabel(window, "lblCalcFileName2", QStringLiteral("---"));
    QFrame* panelUpperButtons = makePanel(window, "panelUpperButtons");
    // A QPushButton made checkable, in spite of the chk in its name: its state is read with
    // isChecked(), and it is not a QCheckBox like chkDispGraph and chkFileSaveOne further down.
    QPushButton* chkFileSave = makeToggle(window, "chkFileSave", QStringLiteral("データ保存"));
    QPushButton* btnFileRead = makeButton(window, "btnFileRead", QStringLiteral("データ読込"));
    QPushButton* btnMonitor = makeButton(window, "btnMonitor", QStringLiteral("モニタ"));
    QFrame* panelJudge1 = makePanel(window, "panelJudge1");
    QLabel* lblCalcAns1 = makeLabel(window, "lblCalcAns1", QStringLiteral("0.00"));
    QLabel* lblCalcMoji1 = makeLabel(window, "lblCalcMoji1", QStringLiteral("-"));
    QFrame* panelJudge2 = makePanel(window, "panelJudge2");
    QLabel* lblCalcAns2 = makeLabel(window, "lblCalcAns2", QStringLiteral("0.00"));
    QLabel* lblCalcMoji2 = makeLabel(window, "lblCalcMoji2", QStringLiteral("-"));
    // What stands in the way of trusting the result shown (StationAlerts), over the upper chart.
    QLabel* lblAlert = makeLabel(window, "lblAlert", QString());
    // Null until the window assigns it. placeAlert() reads chart1 without a null test, so
    // showAlerts() and processingChanged() may run only once that chart exists.
    SpectrumChart* chart1 = nullptr;  // made by the window after every other control
    SpectrumChart* chart2 = nullptr;
    // showSingleMeasuring() replaces this caption during a measurement and then writes the same
    // literal back, so a new caption has to be changed there as well.
    QPushButton* btnMeasureOne = makeButton(window, "btnMeasureOne", QStringLiteral("単発計測"));
    QPushButton* btnMeasure = makeButton(window, "btnMeasure", QStringLiteral("連続計測"));
    QPushButton* btnMarker = makeButton(window, "btnMarker", QStringLiteral("CALﾏｰｶｰ"));
    QPushButton* btnLatest = makeButton(window, "btnLatest", QStringLiteral("最新のみ"));
    QPushButton* btnGrid = makeButton(window, "btnGrid", QStringLiteral("グリッド"));
    QPushButton* btnClear = makeButton(window, "btnClear", QStringLiteral("クリア"));
    QPushButton* btnSoftSetting = makeButton(window, "btnSoftSetting", QStringLiteral("設 定"));
    QPushButton* btnEasyDisp = makeButton(window, "btnEasyDisp", QStringLiteral("検査ﾓｰﾄﾞ"));
    QPushButton* btnMenu = makeButton(window, "btnMenu", QStringLiteral("メニュー"));
    QPushButton* btnEnd = makeButton(window, "btnEnd", QStringLiteral("終 了"));

    // Settings sub-screen.
    QPlainTextEdit* txtDisp = makeLogBox(window, "txtDisp");
    QFrame* panelVirtualTab = makePanel(window, "panelVirtualTab");
    // The tabs are ordinary push buttons, not a QTabWidget. makeButton leaves them uncheckable, so
    // the buttons themselves hold no record of the page in front; whoever switches pages has to
    // keep and show that.
    QPushButton* btnTabSoftSetting = makeButton(window, "btnTabSoftSetting", QStringLiteral("ｿﾌﾄｳｪｱ設定"));
    QPushButton* btnTabChCorrect = makeButton(window, "btnTabChCorrect", QStringLiteral("ﾁｬﾝﾈﾙ補正"));
    QPushButton* btnTabCondition = makeButton(window, "btnTabCondition", QStringLiteral("測定条件"));
    QPushButton* btnTabParameter = makeButton(window, "btnTabParameter", QStringLiteral("分光器ﾊﾟﾗﾒｰﾀ"));
    QPushButton* btnTabAdvanced = makeButton(window, "btnTabAdvanced", QStringLiteral("高度な設定"));
    QPushButton* btnTabDebug = makeButton(window, "btnTabDebug", QStringLiteral("DEBUG"));
    QPushButton* btnSoftInfo = makeButton(window, "btnSoftInfo", QStringLiteral("ソフト情報"));
    QPushButton* btnBack = makeButton(window, "btnBack", QStringLiteral("戻  る"));

    // Page: software settings.
    QGroupBox* groupBoxSoftSetting =
        makeGroup(window, "groupBoxSoftSetting", QStringLiteral("ソフトウェア設定"));
    QLabel* lblParaTimeDefault = makeLabel(window, "lblParaTimeDefault", QStringLiteral("初期積算時間："));
    // The limits of 8 here and below count characters, not magnitude, and makeEdit installs no
    // validator: letters, a lone sign or an empty box are all possible, so a reader has to check
    // the conversion. makeEdit sets the limit before the text, so a default longer than its limit
    // would be cut as well.
    QLineEdit* txtParaTimeDefault = makeEdit(window, "txtParaTimeDefault", QStringLiteral("100"), 8);
    QLabel* lblParaTimeDefaultUnit = makeLabel(window, "lblParaTimeDefaultUnit", QStringLiteral("ms"));
    QLineEdit* txtRSWait = makeEdit(window, "txtRSWait", QStringLiteral("500"), 8);
    QLabel* lblAutoMeasureWait = makeLabel(window, "lblAutoMeasureWait", QStringLiteral("点灯ディレイ："));
    QLineEdit* txtAutoMeasureWait = makeEdit(window, "txtAutoMeasureWait", QStringLiteral("500"), 8);
    QLineEdit* txtTimer = makeEdit(window, "txtTimer", QStringLiteral("1000"), 8);
    QLineEdit* txtMeasureMaxNum = makeEdit(window, "txtMeasureMaxNum", QStringLiteral("1"), 8);
    QLineEdit* txtSmo = makeEdit(window, "txtSmo", QStringLiteral("4"), 8);
    QLineEdit* txtSeg = makeEdit(window, "txtSeg", QStringLiteral("4"), 8);
    QLineEdit* txtSampleOffset = makeEdit(window, "txtSampleOffset", QStringLiteral("0"), 8);
    QLineEdit* txtSUM = makeEdit(window, "txtSUM", QStringLiteral("10"), 8);
    QLineEdit* txtRemove = makeEdit(window, "txtRemove", QStringLiteral("0"), 8);
    // makeCombo adds no items: until the list is filled, currentIndex() is -1 and currentText() is
    // empty.
    QComboBox* cboRS232 = makeCombo(window, "cboRS232");
    QLineEdit* txtRSSendSL = makeEdit(window, "txtRSSendSL", QStringLiteral("1"), 8);
    QLineEdit* txtRSSendST = makeEdit(window, "txtRSSendST", QStringLiteral("1000"), 8);
    QGroupBox* groupBox4 = makeGroup(window, "groupBox4", QStringLiteral("第二グラフ"));
    QLineEdit* txtYUpper = makeEdit(window, "txtYUpper", QStringLiteral("0"), 8);
    QLineEdit* txtYLower = makeEdit(window, "txtYLower", QStringLiteral("0"), 8);
    // Without a limit argument maxLength is 0, makeEdit skips setMaxLength and Qt's own default of
    // 32767 characters applies.
    QLineEdit* textBox3 = makeEdit(window, "textBox3", QString());
    QPushButton* btnDiff1 = makeButton(window, "btnDiff1", QStringLiteral("一"));
    QLabel* lblDiff1 = makeLabel(window, "lblDiff1", QStringLiteral("一次微分"));
    QPushButton* btnDiff2 = makeButton(window, "btnDiff2", QStringLiteral("二"));
    QLabel* lblDiff2 = makeLabel(window, "lblDiff2", QStringLiteral("二次微分"));
    QPushButton* btnSUMCalc = makeButton(window, "btnSUMCalc", QStringLiteral("推"));
    QLabel* lblSUMCalc = makeLabel(window, "lblSUMCalc", QStringLiteral("：積算演算処理"));
    QPushButton* btnRS232C = makeButton(window, "btnRS232C", QStringLiteral("更 新"));
    QPushButton* btnRSSendSL = makeButton(window, "btnRSSendSL", QStringLiteral("点灯番号"));
    QPushButton* btnRSSendST = makeButton(window, "btnRSSendST", QStringLiteral("点灯時間"));
    QGroupBox* groupBoxGate = makeGroup(window, "groupBoxGate", QStringLiteral("蛍光・励起光 設定"));
    QLineEdit* txtGateLwl = makeEdit(window, "txtGateLwl", QStringLiteral("500"), 3);
    QLineEdit* txtGateSwl = makeEdit(window, "txtGateSwl", QStringLiteral("300"), 3);
    QLineEdit* txtGateIntervalStep = makeEdit(window, "txtGateIntervalStep", QStringLiteral("10"), 3);
    QPushButton* btnGateLwl = makeButton(window, "btnGateLwl", QStringLiteral("長波長端"));
    QPushButton* btnGatePicReset = makeButton(window, "btnGatePicReset", QStringLiteral("PICリセット"));
    QPushButton* btnGateStepperReset =
        makeButton(window, "btnGateStepperReset", QStringLiteral("ステッパリセット"));
    QPushButton* btnGateClose = makeButton(window, "btnGateClose", QStringLiteral("ゲート閉鎖"));
    QPushButton* btnGateSwl = makeButton(window, "btnGateSwl", QStringLiteral("短波長端"));

    // Page: channel correction.
    QGroupBox* groupBoxChCorrect = makeGroup(window, "groupBoxChCorrect", QStringLiteral("チャンネル補正"));
    QLabel* lblDevice1 = makeLabel(window, "lblDevice1", QStringLiteral("装置１"));
    QGroupBox* groupDevice1 = makeGroup(window, "groupDevice1", QString());
    QLabel* lblFileWhite1 = makeLabel(window, "lblFileWhite1", QStringLiteral("WhiteFile"));
    // QLineEdit cuts text set from code to its limit just as it does typed text, so a path over
    // 512 characters would read back as a different, shorter path.
    QLineEdit* txtWhiteFile1 = makeEdit(window, "txtWhiteFile1", QString(), 512);
    QPushButton* btnOpenWhite1 = makeButton(window, "btnOpenWhite1", QStringLiteral("..."));
    QLabel* lblFileDark1 = makeLabel(window, "lblFileDark1", QStringLiteral("DarkFile"));
    QLineEdit* txtDarkFile1 = makeEdit(window, "txtDarkFile1", QString(), 512);
    QPushButton* btnOpenDark1 = makeButton(window, "btnOpenDark1", QStringLiteral("..."));
    QLabel* lblFileWLAxis1 = makeLabel(window, "lblFileWLAxis1", QStringLiteral("波長軸"));
    QLineEdit* txtWLAxisFile1 = makeEdit(window, "txtWLAxisFile1", QString(), 512);
    QPushButton* btnOpenWLAxis1 = makeButton(window, "btnOpenWLAxis1", QStringLiteral("..."));
    QLabel* lblDevice2 = makeLabel(window, "lblDevice2", QStringLiteral("装置2"));
    QGroupBox* groupDevice2 = makeGroup(window, "groupDevice2", QString());
    QLabel* lblFileWLAxis2 = makeLabel(window, "lblFileWLAxis2", QStringLiteral("波長軸"));
    QLineEdit* txtWLAxisFile2 = makeEdit(window, "txtWLAxisFile2", QString(), 512);
    QPushButton* btnOpenWLAxis2 = makeButton(window, "btnOpenWLAxis2", QStringLiteral("..."));

    // Page: measurement conditions.
    QGroupBox* groupBoxCondition = makeGroup(window, "groupBoxCondition", QStringLiteral("測定条件"));
    QFrame* panelConditionJudge1 = makePanel(window, "panelConditionJudge1");
    QPushButton* btnJudgeFormula1 = makeButton(window, "btnJudgeFormula1", QStringLiteral("判"));
    QLabel* lblJudgeFormula1 = makeLabel(window, "lblJudgeFormula1", QStringLiteral("判定値1"));
    // Read across, the row puts A below 10.00, B between 10.00 and 20.00 and C above 20.00: two
    // thresholds part three bands, and a value of 15 falls in B. The captions leave open where a
    // value exactly on a threshold belongs, and nothing here keeps the lower limit below the upper
    // one.
    QLabel* lblJudgeA1 = makeLabel(window, "lblJudgeA1", QStringLiteral("A <"));
    QLineEdit* txtCalLow1 = makeEdit(window, "txtCalLow1", QStringLiteral("10.00"), 10);
    QLabel* lblJudgeB1 = makeLabel(window, "lblJudgeB1", QStringLiteral("< B <"));
    QLineEdit* txtCalHigh1 = makeEdit(window, "txtCalHigh1", QStringLiteral("20.00"), 10);
    QLabel* lblJudgeC1 = makeLabel(window, "lblJudgeC1", QStringLiteral("< C"));
    QFrame* panelConditionJudge2 = makePanel(window, "panelConditionJudge2");
    QPushButton* btnGraphClear = makeButton(window, "btnGraphClear", QStringLiteral("毎"));
    QLabel* lblGraphClear = makeLabel(window, "lblGraphClear", QStringLiteral("毎回消去"));
    QPushButton* btnBarcode = makeButton(window, "btnBarcode", QStringLiteral("バ"));
    QLabel* lblBarcodeUse = makeLabel(window, "lblBarcodeUse", QStringLiteral("バーコード使用"));
    QLabel* lblBarcode = makeLabel(window, "lblBarcode", QStringLiteral("バーコード"));
    QLineEdit* txtBarcode = makeEdit(window, "txtBarcode", QString(), 32);
    QPushButton* btnMonitorWaveError = makeButton(window, "btnMonitorWaveError", QStringLiteral("エラー音"));
    QLineEdit* txtWaveError = makeEdit(window, "txtWaveError", QString(), 512);
    QPushButton* btnWaveError = makeButton(window, "btnWaveError", QStringLiteral("..."));
    QPushButton* btnMonitorWaveOK = makeButton(window, "btnMonitorWaveOK", QStringLiteral("Ｏ Ｋ 音"));
    QLineEdit* txtWaveOK = makeEdit(window, "txtWaveOK", QString(), 512);
    QPushButton* btnWaveOK = makeButton(window, "btnWaveOK", QStringLiteral("..."));

    // Page: spectrometer parameters.
    QGroupBox* groupBoxParameter = makeGroup(window, "groupBoxParameter", QStringLiteral("分光器パラメータ"));
    QFrame* panelRCTG = makePanel(window, "panelRCTG");
    QLineEdit* txtParaTime = makeEdit(window, "txtParaTime", QString(), 8);
    // Three characters are just enough for 255, which the note beside the field gives as the value
    // for no such function; the field itself also takes other numbers, such as 999.
    QLineEdit* txtParaGain = makeEdit(window, "txtParaGain", QString(), 3);
    QLabel* lblParaGainCommentary =
        makeLabel(window, "lblParaGainCommentary", QStringLiteral("(0:Low / 1:High / 255:機能なし)"));
    QPushButton* btnParaSet = makeButton(window, "btnParaSet", QStringLiteral("パラメータ設定"));
    QFrame* panelPMA = makePanel(window, "panelPMA");
    QComboBox* cboPMAAmpGain = makeCombo(window, "cboPMAAmpGain");
    QComboBox* cboPMA2Power = makeCombo(window, "cboPMA2Power");
    QComboBox* cboPMA2Gain = makeCombo(window, "cboPMA2Gain");
    QLineEdit* txtPMAExposureTime = makeEdit(window, "txtPMAExposureTime", QString());
    QLineEdit* txtPMAPixelClock = makeEdit(window, "txtPMAPixelClock", QString());
    QPushButton* btnPMASet = makeButton(window, "btnPMASet", QStringLiteral("パラメータ設定"));

    // Page: advanced settings (calibration formula).
    QGroupBox* groupBoxAdvanced = makeGroup(window, "groupBoxAdvanced", QStringLiteral("高度な設定"));
    QGroupBox* groupBoxCalibrate1 = makeGroup(window, "groupBoxCalibrate1", QStringLiteral("検量式1"));
    // Read as text by formulaFields(), together with the two arrays below, whenever the alerts are
    // refreshed; an edit made without a following showAlerts() or processingChanged() leaves the
    // formula alert as it was.
    QLineEdit* txtR1Base = makeEdit(window, "txtR1Base", QString());
    // Index k holds the field named with k + 1, so txtR1Coef[0] is txtR1Coef1. The size 6 is
    // repeated as the loop bound in formulaFields(), and both have to change together. The empty
    // braces become an empty QString.
    std::array<QLineEdit*, 6> txtR1Coef{
        makeEdit(window, "txtR1Coef1", {}, 16), makeEdit(window, "txtR1Coef2", {}, 16),
        makeEdit(window, "txtR1Coef3", {}, 16), makeEdit(window, "txtR1Coef4", {}, 16),
        makeEdit(window, "txtR1Coef5", {}, 16), makeEdit(window, "txtR1Coef6", {}, 16)};
    // Runs parallel to txtR1Coef: formulaFields() copies slot k of both into slot k of the
    // formula, so the two must keep the same size and order. The limit is 8 characters against 16
    // for a coefficient.
    std::array<QLineEdit*, 6> txtR1Wave{
        makeEdit(window, "txtR1Wave1", {}, 8), makeEdit(window, "txtR1Wave2", {}, 8),
        makeEdit(window, "txtR1Wave3", {}, 8), makeEdit(window, "txtR1Wave4", {}, 8),
        makeEdit(window, "txtR1Wave5", {}, 8), makeEdit(window, "txtR1Wave6", {}, 8)};
    // A read-only box without undo history; the user cannot type in it, but code can still change
    // it, and entries added through appendLogEntry() fall under its 50-line rule.
    QPlainTextEdit* txtR1Ans = makeLogBox(window, "txtR1Ans");
    QPushButton* btnCalLoad1Adv = makeButton(window, "btnCalLoad1Adv", QStringLiteral("検量式1読込"));
    // The second formula has just an answer box: no base, coefficient or wave fields, and
    // formulaFields() reads the first formula's fields alone.
    QGroupBox* groupBoxCalibrate2 = makeGroup(window, "groupBoxCalibrate2", QStringLiteral("検量式2"));
    QPlainTextEdit* txtR2Ans = makeLogBox(window, "txtR2Ans");

    // Page: DEBUG.
    QGroupBox* groupBoxDebug = makeGroup(window, "groupBoxDebug", QStringLiteral("DEBUG"));
    QGroupBox* groupDebugRCTG = makeGroup(window, "groupDebugRCTG", QStringLiteral("分光器 (RC / TG / TM)"));
    QPushButton* btnUSB = makeButton(window, "btnUSB", QStringLiteral("接  続"));
    QGroupBox* groupBox1 = makeGroup(window, "groupBox1", QStringLiteral("ユニット情報"));
    QLineEdit* txtID = makeEdit(window, "txtID", QString());
    QLineEdit* txtSensorName = makeEdit(window, "txtSensorName", QString());
    QLineEdit* txtSerialNumber = makeEdit(window, "txtSerialNumber", QString());
    QLineEdit* txtWaveLower = makeEdit(window, "txtWaveLower", QString());
    QLineEdit* txtWaveUpper = makeEdit(window, "txtWaveUpper", QString());
    QPushButton* btnUnitRead = makeButton(window, "btnUnitRead", QStringLiteral("情報取得"));
    QPushButton* btnUnitWrite = makeButton(window, "btnUnitWrite", QStringLiteral("情報設定"));
    QGroupBox* groupBox6 = makeGroup(window, "groupBox6", QStringLiteral("温度"));
    QLineEdit* txtTemp = makeEdit(window, "txtTemp", QStringLiteral("---"));
    QPushButton* btnTemp = makeButton(window, "btnTemp", QStringLiteral("温度取得"));
    QGroupBox* groupBox3 = makeGroup(window, "groupBox3", QStringLiteral("補正係数"));
    QLineEdit* txtCalibA = makeEdit(window, "txtCalibA", QString());
    // Numbered from 1 in the object names and from 0 in the array, as with txtR1Coef: txtCalibB[4]
    // is txtCalibB5. txtCalibA stands apart as a single field.
    std::array<QLineEdit*, 5> txtCalibB{
        makeEdit(window, "txtCalibB1", {}), makeEdit(window, "txtCalibB2", {}),
        makeEdit(window, "txtCalibB3", {}), makeEdit(window, "txtCalibB4", {}),
        makeEdit(window, "txtCalibB5", {})};
    QPushButton* btnCalibRead = makeButton(window, "btnCalibRead", QStringLiteral("補正係数取得"));
    QPushButton* btnCalibWrite = makeButton(window, "btnCalibWrite", QStringLiteral("補正係数設定"));
    QGroupBox* groupBox5 = makeGroup(window, "groupBox5", QStringLiteral("分光器パラメータ"));
    // A second pair beside txtParaTime and txtParaGain on the parameter page. Nothing here links
    // the two pairs or gives this one their limits of 8 and 3 characters, so code that sets one
    // must also set the other if they are to agree.
    QLineEdit* txtParaTime2 = makeEdit(window, "txtParaTime2", QString());
    QLineEdit* txtParaGain2 = makeEdit(window, "txtParaGain2", QString());
    QLineEdit* txtParaEdge = makeEdit(window, "txtParaEdge", QString());
    QLineEdit* txtParaMode = makeEdit(window, "txtParaMode", QString());
    QPushButton* btnParaGet = makeButton(window, "btnParaGet", QStringLiteral("パラメータ取得"));
    QPushButton* btnParaSet2 = makeButton(window, "btnParaSet2", QStringLiteral("パラメータ設定"));
    QGroupBox* groupDebugOther = makeGroup(window, "groupDebugOther", QStringLiteral("その他"));
    QLineEdit* txtSaveFolder = makeEdit(window, "txtSaveFolder", QStringLiteral("FolderName"));
    // With these three defaults makeWavelengthRange() would give a step of (840 - 600) / 512 =
    // 0.46875 and put the last channel, 511, at 839.53125 and not at 840. They are texts like the
    // other fields, so they must be converted first.
    QLineEdit* txtWaveCH = makeEdit(window, "txtWaveCH", QStringLiteral("512"));
    QLineEdit* txtWaveStart = makeEdit(window, "txtWaveStart", QStringLiteral("600"));
    QLineEdit* txtWaveEnd = makeEdit(window, "txtWaveEnd", QStringLiteral("840"));
    QGroupBox* groupDebugUnknown = makeGroup(window, "groupDebugUnknown", QStringLiteral("盲腸"));
    QCheckBox* chkDispGraph = makeCheck(window, "chkDispGraph", QStringLiteral("微分ｽﾍﾟｸﾄﾙ"));
    QCheckBox* chkFileSaveOne = makeCheck(window, "chkFileSaveOne", QStringLiteral("単発保存"));
    QGroupBox* groupDebugPMA = makeGroup(window, "groupDebugPMA", QStringLiteral("分光器 (PMA)"));
    // Captions here repeat those of the other spectrometer group, so handlers must be tied to the
    // pointer or the object name and not to the text.
    QPushButton* btnPmaUSB = makeButton(window, "btnPmaUSB", QStringLiteral("接  続"));
    QPushButton* btnPmaUnitRead = makeButton(window, "btnPmaUnitRead", QStringLiteral("情報取得"));
    QPushButton* btnPmaParaGet = makeButton(window, "btnPmaParaGet", QStringLiteral("パラメータ取得"));
    QPushButton* btnPmaParaSet = makeButton(window, "btnPmaParaSet", QStringLiteral("パラメータ設定"));

    // Non-visual parts.
    QTimer* timer1 = new QTimer(window);
};

}  // namespace Lumedra
