#pragma once
// Form1: the station's one main window. Its public part is the list of the
// station's operations under the names operators and service staff know them
// by. What they share is private: the state fields, spectrum arrays and device
// handles (Form1State, a private base), the charts, input fields and the
// measurement timer (Form1Controls, the member ui), the serial link and the
// file set. Each subsystem folder implements its own members in a
// Form1_<subsystem>.cpp file.

#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Form1State.h"
#include "core/MeasurementStart.h"
#include "core/StationServices.h"
#include "device/RcLibrary.h"
#include "files/FileSetSession.h"
#include "journal/JournalEntry.h"
#include "processing/MeasurementReasons.h"
#include "processing/ProcessingProvenance.h"
#include "processing/RecordEvaluation.h"
#include "screens/Form1Controls.h"

namespace Lumedra {

class SpectrumChart;
class FormMenu;
class FormEasyDisp;
struct SettingRow;
class SubScreenScroll;
namespace demo {
class Recorder;
}

class Form1 : public QWidget, private Form1State {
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

protected:
    void showEvent(QShowEvent* event) override;
    // A close from outside (window manager, Alt+F4, the system's end task)
    // is the end button: asked first, then the orderly exit.
    void closeEvent(QCloseEvent* event) override;

private:
    // The inspection screen shows the station's barcode mode and hands the
    // keys of its own barcode field to the station's barcode entry.
    friend class FormEasyDisp;
    // The menu screen sets the screen and the branch the station follows
    // when it closes, and ends saving on its way out.
    friend class FormMenu;
    // The tests' one way in to what the operations keep to themselves.
    friend struct Form1Probe;
    // The demo folder's recorder drives a station from inside, as a test does.
    friend class demo::Recorder;

    StationServices services;
    // Data files: the running set holds the switch and the counter, and
    // changes them only through begin, end and countMeasurement; the station
    // reads them under their own names.
    FileSetSession fileSet;
    bool PbolFileSave() const { return fileSet.saving(); }
    std::int32_t PlngFileNum() const { return fileSet.counter(); }
    // Every control of the window, made with it.
    Form1Controls ui{this};
    // Secondary screens, created at load and reused.
    FormMenu* frmMenu = nullptr;
    FormEasyDisp* frmEasyDisp = nullptr;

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
