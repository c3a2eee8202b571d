/*
 * Ties the main window's controls to Form1's handler methods, so that a user action or a timer
 * tick ends up in one named method of the form. Ordinary signals go through Qt's connect. Events
 * that have no signal, such as a click on a label, a focus change, a resize or a raw key press, go
 * through a ControlEvents helper. The wiring has to be done once, after the controls exist: a
 * second pass would add a second set of connections, and each click would then run its handler
 * twice.
 */
#include <QTimer>

#include "core/Form1.h"
#include "graphs/SpectrumChart.h"
#include "screens/QtControlEvents.h"

namespace Lumedra {

// Every control to its handler.
void Form1::connectHandlers() {
    // The form is the context object, so Qt drops these connections when the form is destroyed and
    // no lambda runs on a dead form. The lambdas take no argument, which discards the checked flag
    // that clicked carries.
    connect(ui.btnCalLoad1, &QPushButton::clicked, this, [this] { btnCalLoad1_Click(); });
    // Both load buttons, on the main panel and on the advanced page, run the same handler, so a
    // change to it shows in both places.
    connect(ui.btnCalLoad1Adv, &QPushButton::clicked, this, [this] { btnCalLoad1_Click(); });
    connect(ui.btnFileRead, &QPushButton::clicked, this, [this] { btnFileRead_Click(); });
    connect(ui.btnMonitor, &QPushButton::clicked, this, [this] { btnMonitor_Click(); });
    connect(ui.btnMeasureOne, &QPushButton::clicked, this, [this] { btnMeasureOne_Click(); });
    connect(ui.btnMeasure, &QPushButton::clicked, this, [this] { btnMeasure_Click(); });
    connect(ui.btnMarker, &QPushButton::clicked, this, [this] { btnMarker_Click(); });
    connect(ui.btnLatest, &QPushButton::clicked, this, [this] { btnLatest_Click(); });
    connect(ui.btnGrid, &QPushButton::clicked, this, [this] { btnGrid_Click(); });
    connect(ui.btnClear, &QPushButton::clicked, this, [this] { btnClear_Click(); });
    connect(ui.btnSoftSetting, &QPushButton::clicked, this, [this] { btnSoftSetting_Click(); });
    connect(ui.btnEasyDisp, &QPushButton::clicked, this, [this] { btnEasyDisp_Click(); });
    connect(ui.btnMenu, &QPushButton::clicked, this, [this] { btnMenu_Click(); });
    connect(ui.btnEnd, &QPushButton::clicked, this, [this] { btnEnd_Click(); });
    connect(ui.btnTabSoftSetting, &QPushButton::clicked, this, [this] { btnTabSoftSetting_Click(); });
    connect(ui.btnTabChCorrect, &QPushButton::clicked, this, [this] { btnTabChCorrect_Click(); });
    connect(ui.btnTabCondition, &QPushButton::clicked, this, [this] { btnTabCondition_Click(); });
    connect(ui.btnTabParameter, &QPushButton::clicked, this, [this] { btnTabParameter_Click(); });
    connect(ui.btnTabAdvanced, &QPushButton::clicked, this, [this] { btnTabAdvanced_Click(); });
    connect(ui.btnTabDebug, &QPushButton::clicked, this, [this] { btnTabDebug_Click(); });
    connect(ui.btnSoftInfo, &QPushButton::clicked, this, [this] { btnSoftInfo_Click(); });
    connect(ui.btnBack, &QPushButton::clicked, this, [this] { btnBack_Click(); });
    // The order matters: the handler changes the option first, and processingChanged then works
    // from the new state. Swapped, it would see the setting as it was before the click.
    connect(ui.btnDiff1, &QPushButton::clicked, this, [this] {
        btnDiff1_Click();
        processingChanged();
    });
    connect(ui.btnDiff2, &QPushButton::clicked, this, [this] {
        btnDiff2_Click();
        processingChanged();
    });
    // The processing and the formula fields: the formula's provenance and the
    // alerts follow each change once it is made.
    for (QLineEdit* field : {ui.txtSmo, ui.txtSeg, ui.txtR1Base})
        connect(field, &QLineEdit::editingFinished, this, [this] { processingChanged(); });
    // Six coefficient and wavelength pairs give twelve fields. editingFinished comes on Enter or
    // when the field loses focus, not for each character, so a half-typed number is not processed.
    // Text set from code does not raise it, so code that fills these fields has to call
    // processingChanged itself if it wants the same effect.
    for (std::size_t k = 0; k < 6; ++k)
        for (QLineEdit* field : {ui.txtR1Coef[k], ui.txtR1Wave[k]})
            connect(field, &QLineEdit::editingFinished, this, [this] { processingChanged(); });
    connect(ui.btnSUMCalc, &QPushButton::clicked, this, [this] { btnSUMCalc_Click(); });
    connect(ui.btnRS232C, &QPushButton::clicked, this, [this] { btnRS232C_Click(); });
    connect(ui.btnRSSendSL, &QPushButton::clicked, this, [this] { btnRSSendSL_Click(); });
    connect(ui.btnRSSendST, &QPushButton::clicked, this, [this] { btnRSSendST_Click(); });
    connect(ui.btnGateLwl, &QPushButton::clicked, this, [this] { btnGateLwl_Click(); });
    connect(ui.btnGatePicReset, &QPushButton::clicked, this, [this] { btnGatePicReset_Click(); });
    connect(ui.btnGateStepperReset, &QPushButton::clicked, this, [this] { btnGateStepperReset_Click(); });
    connect(ui.btnGateClose, &QPushButton::clicked, this, [this] { btnGateClose_Click(); });
    connect(ui.btnOpenWhite1, &QPushButton::clicked, this, [this] { btnOpenWhite1_Click(); });
    connect(ui.btnOpenDark1, &QPushButton::clicked, this, [this] { btnOpenDark1_Click(); });
    connect(ui.btnOpenWLAxis1, &QPushButton::clicked, this, [this] { btnOpenWLAxis1_Click(); });
    connect(ui.btnJudgeFormula1, &QPushButton::clicked, this, [this] { btnJudgeFormula1_Click(); });
    connect(ui.btnGraphClear, &QPushButton::clicked, this, [this] { btnGraphClear_Click(); });
    connect(ui.btnBarcode, &QPushButton::clicked, this, [this] { btnBarcode_Click(); });
    connect(ui.btnMonitorWaveError, &QPushButton::clicked, this, [this] { btnMonitorWaveError_Click(); });
    connect(ui.btnWaveError, &QPushButton::clicked, this, [this] { btnWaveError_Click(); });
    connect(ui.btnMonitorWaveOK, &QPushButton::clicked, this, [this] { btnMonitorWaveOK_Click(); });
    connect(ui.btnWaveOK, &QPushButton::clicked, this, [this] { btnWaveOK_Click(); });
    connect(ui.btnParaSet, &QPushButton::clicked, this, [this] { btnParaSet_Click(); });
    connect(ui.btnPMASet, &QPushButton::clicked, this, [this] { btnPMASet_Click(); });
    // The second spectrometer family's debug buttons: no hardware is driven for it.
    connect(ui.btnPmaUSB, &QPushButton::clicked, this, [this] {
        // Closes before opening, so the button works as a reconnect. Both calls store into
        // iResult, which therefore ends up holding the code from the open.
        iResult = pma_close_device(DeviceID);
        iResult = pma_open_device(DeviceID);
    });
    connect(ui.btnPmaUnitRead, &QPushButton::clicked, this,
            [this] { iResult = pma_read_UnitInformation(DeviceID); });
    connect(ui.btnPmaParaGet, &QPushButton::clicked, this, [this] { iResult = pma_get_Parameter(DeviceID); });
    connect(ui.btnPmaParaSet, &QPushButton::clicked, this, [this] { iResult = pma_set_Parameter(DeviceID); });
    connect(ui.btnUSB, &QPushButton::clicked, this, [this] { btnUSB_Click(); });
    connect(ui.btnUnitRead, &QPushButton::clicked, this, [this] { btnUnitRead_Click(); });
    connect(ui.btnUnitWrite, &QPushButton::clicked, this, [this] { btnUnitWrite_Click(); });
    connect(ui.btnTemp, &QPushButton::clicked, this, [this] { btnTemp_Click(); });
    connect(ui.btnCalibRead, &QPushButton::clicked, this, [this] { btnCalibRead_Click(); });
    connect(ui.btnCalibWrite, &QPushButton::clicked, this, [this] { btnCalibWrite_Click(); });
    connect(ui.btnParaGet, &QPushButton::clicked, this, [this] { btnParaGet_Click(); });
    connect(ui.btnParaSet2, &QPushButton::clicked, this, [this] { btnParaSet2_Click(); });
    // Uses toggled, not clicked, so the handler also runs when code calls setChecked, as the menu
    // and inspection screens' code does to switch saving. Setting the state it already has emits
    // nothing and the handler stays idle.
    connect(ui.chkFileSave, &QPushButton::toggled, this, [this] { chkFileSave_CheckedChanged(); });
    connect(ui.chkDispGraph, &QCheckBox::toggled, this, [this] { chkDispGraph_CheckedChanged(); });
    // Ticks are delivered by whichever event loop is running, so timer1_Tick can also run while a
    // modal screen is up over this form.
    connect(ui.timer1, &QTimer::timeout, this, [this] { timer1_Tick(); });

    // Created with the form as its argument and not kept in a member; the registrations below are
    // the only use made of the pointer here.
    auto* events = new ControlEvents(this);

    // The word beside a square option button toggles the option too.
    events->onClick(ui.lblSUMCalc, [this] { btnSUMCalc_Click(); });
    // Repeats both steps of the button's own connection. If one route changes, the other has to
    // follow, or clicking the word would leave the alerts behind the option's state.
    events->onClick(ui.lblDiff1, [this] {
        btnDiff1_Click();
        processingChanged();
    });
    events->onClick(ui.lblDiff2, [this] {
        btnDiff2_Click();
        processingChanged();
    });
    events->onClick(ui.lblJudgeFormula1, [this] { btnJudgeFormula1_Click(); });
    events->onClick(ui.lblGraphClear, [this] { btnGraphClear_Click(); });
    events->onClick(ui.lblBarcodeUse, [this] { btnBarcode_Click(); });

    // The graph view's alert keeps its place on the upper chart.
    events->onResize(ui.chart1, [this] { placeAlert(); });

    // Barcode field: each key is seen before its character enters the field.
    events->onKeyDown(ui.txtBarcode, [this](int key) { return txtBarcode_KeyDown(key); });
    // Entering and leaving the field have separate handlers, so whatever txtBarcode_Enter sets up
    // for scanning has its counterpart in txtBarcode_Leave.
    events->onFocusIn(ui.txtBarcode, [this] { txtBarcode_Enter(); });
    events->onFocusOut(ui.txtBarcode, [this] { txtBarcode_Leave(); });

    // Reference and axis paths are read when the field is left; Enter leaves
    // it for its browse button.
    events->onFocusIn(ui.txtWhiteFile1, [this] { txtWhiteFile1_Enter(); });
    events->onFocusOut(ui.txtWhiteFile1, [this] { txtWhiteFile1_Leave(); });
    // The handler's result is passed back to the event helper: true means that the key was
    // consumed and must not reach the field, false lets the field treat it as usual. The lambda
    // must keep its return, or that answer is lost.
    events->onKeyDown(ui.txtWhiteFile1, [this](int key) { return txtWhiteFile1_KeyDown(key); });
    events->onFocusIn(ui.txtDarkFile1, [this] { txtDarkFile1_Enter(); });
    events->onFocusOut(ui.txtDarkFile1, [this] { txtDarkFile1_Leave(); });
    events->onKeyDown(ui.txtDarkFile1, [this](int key) { return txtDarkFile1_KeyDown(key); });
    events->onFocusIn(ui.txtWLAxisFile1, [this] { txtWLAxisFile1_Enter(); });
    events->onFocusOut(ui.txtWLAxisFile1, [this] { txtWLAxisFile1_Leave(); });
    // The axis file's controls are wired like the white and dark ones although the relocation
    // hides that row, so showing the row again needs no new wiring.
    events->onKeyDown(ui.txtWLAxisFile1, [this](int key) { return txtWLAxisFile1_KeyDown(key); });

    // Sound paths take effect on Enter (which then moves to the test button)
    // and on leaving the field.
    events->onFocusOut(ui.txtWaveError, [this] { txtWaveError_Leave(); });
    // The sound fields have no focus-in handler, unlike the reference paths above; only Enter and
    // leaving the field are acted on.
    events->onKeyDown(ui.txtWaveError, [this](int key) { return txtWaveError_KeyDown(key); });
    events->onFocusOut(ui.txtWaveOK, [this] { txtWaveOK_Leave(); });
    events->onKeyDown(ui.txtWaveOK, [this](int key) { return txtWaveOK_KeyDown(key); });
}

}  // namespace Lumedra
