#include <QTimer>

#include "core/Form1.h"
#include "graphs/SpectrumChart.h"
#include "screens/QtControlEvents.h"

namespace Lumedra {

// Every control to its handler.
void Form1::connectHandlers() {
    connect(btnCalLoad1, &QPushButton::clicked, this, [this] { btnCalLoad1_Click(); });
    connect(btnCalLoad1Adv, &QPushButton::clicked, this, [this] { btnCalLoad1_Click(); });
    connect(btnFileRead, &QPushButton::clicked, this, [this] { btnFileRead_Click(); });
    connect(btnMonitor, &QPushButton::clicked, this, [this] { btnMonitor_Click(); });
    connect(btnMeasureOne, &QPushButton::clicked, this, [this] { btnMeasureOne_Click(); });
    connect(btnMeasure, &QPushButton::clicked, this, [this] { btnMeasure_Click(); });
    connect(btnMarker, &QPushButton::clicked, this, [this] { btnMarker_Click(); });
    connect(btnLatest, &QPushButton::clicked, this, [this] { btnLatest_Click(); });
    connect(btnGrid, &QPushButton::clicked, this, [this] { btnGrid_Click(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClear_Click(); });
    connect(btnSoftSetting, &QPushButton::clicked, this, [this] { btnSoftSetting_Click(); });
    connect(btnEasyDisp, &QPushButton::clicked, this, [this] { btnEasyDisp_Click(); });
    connect(btnMenu, &QPushButton::clicked, this, [this] { btnMenu_Click(); });
    connect(btnEnd, &QPushButton::clicked, this, [this] { btnEnd_Click(); });
    connect(btnTabSoftSetting, &QPushButton::clicked, this, [this] { btnTabSoftSetting_Click(); });
    connect(btnTabChCorrect, &QPushButton::clicked, this, [this] { btnTabChCorrect_Click(); });
    connect(btnTabCondition, &QPushButton::clicked, this, [this] { btnTabCondition_Click(); });
    connect(btnTabParameter, &QPushButton::clicked, this, [this] { btnTabParameter_Click(); });
    connect(btnTabAdvanced, &QPushButton::clicked, this, [this] { btnTabAdvanced_Click(); });
    connect(btnTabDebug, &QPushButton::clicked, this, [this] { btnTabDebug_Click(); });
    connect(btnSoftInfo, &QPushButton::clicked, this, [this] { btnSoftInfo_Click(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBack_Click(); });
    connect(btnDiff1, &QPushButton::clicked, this, [this] {
        btnDiff1_Click();
        processingChanged();
    });
    connect(btnDiff2, &QPushButton::clicked, this, [this] {
        btnDiff2_Click();
        processingChanged();
    });
    // The processing and the formula fields: the formula's provenance and the
    // alerts follow each change once it is made.
    for (QLineEdit* field : {txtSmo, txtSeg, txtR1Base})
        connect(field, &QLineEdit::editingFinished, this, [this] { processingChanged(); });
    for (std::size_t k = 0; k < 6; ++k)
        for (QLineEdit* field : {txtR1Coef[k], txtR1Wave[k]})
            connect(field, &QLineEdit::editingFinished, this, [this] { processingChanged(); });
    connect(btnSUMCalc, &QPushButton::clicked, this, [this] { btnSUMCalc_Click(); });
    connect(btnRS232C, &QPushButton::clicked, this, [this] { btnRS232C_Click(); });
    connect(btnRSSendSL, &QPushButton::clicked, this, [this] { btnRSSendSL_Click(); });
    connect(btnRSSendST, &QPushButton::clicked, this, [this] { btnRSSendST_Click(); });
    connect(btnGateLwl, &QPushButton::clicked, this, [this] { btnGateLwl_Click(); });
    connect(btnGatePicReset, &QPushButton::clicked, this, [this] { btnGatePicReset_Click(); });
    connect(btnGateStepperReset, &QPushButton::clicked, this, [this] { btnGateStepperReset_Click(); });
    connect(btnGateClose, &QPushButton::clicked, this, [this] { btnGateClose_Click(); });
    connect(btnOpenWhite1, &QPushButton::clicked, this, [this] { btnOpenWhite1_Click(); });
    connect(btnOpenDark1, &QPushButton::clicked, this, [this] { btnOpenDark1_Click(); });
    connect(btnOpenWLAxis1, &QPushButton::clicked, this, [this] { btnOpenWLAxis1_Click(); });
    connect(btnJudgeFormula1, &QPushButton::clicked, this, [this] { btnJudgeFormula1_Click(); });
    connect(btnGraphClear, &QPushButton::clicked, this, [this] { btnGraphClear_Click(); });
    connect(btnBarcode, &QPushButton::clicked, this, [this] { btnBarcode_Click(); });
    connect(btnMonitorWaveError, &QPushButton::clicked, this, [this] { btnMonitorWaveError_Click(); });
    connect(btnWaveError, &QPushButton::clicked, this, [this] { btnWaveError_Click(); });
    connect(btnMonitorWaveOK, &QPushButton::clicked, this, [this] { btnMonitorWaveOK_Click(); });
    connect(btnWaveOK, &QPushButton::clicked, this, [this] { btnWaveOK_Click(); });
    connect(btnParaSet, &QPushButton::clicked, this, [this] { btnParaSet_Click(); });
    connect(btnPMASet, &QPushButton::clicked, this, [this] { btnPMASet_Click(); });
    // The second spectrometer family's debug buttons: no hardware is driven for it.
    connect(btnPmaUSB, &QPushButton::clicked, this, [this] {
        iResult = pma_close_device(DeviceID);
        iResult = pma_open_device(DeviceID);
    });
    connect(btnPmaUnitRead, &QPushButton::clicked, this,
            [this] { iResult = pma_read_UnitInformation(DeviceID); });
    connect(btnPmaParaGet, &QPushButton::clicked, this, [this] { iResult = pma_get_Parameter(DeviceID); });
    connect(btnPmaParaSet, &QPushButton::clicked, this, [this] { iResult = pma_set_Parameter(DeviceID); });
    connect(btnUSB, &QPushButton::clicked, this, [this] { btnUSB_Click(); });
    connect(btnUnitRead, &QPushButton::clicked, this, [this] { btnUnitRead_Click(); });
    connect(btnUnitWrite, &QPushButton::clicked, this, [this] { btnUnitWrite_Click(); });
    connect(btnTemp, &QPushButton::clicked, this, [this] { btnTemp_Click(); });
    connect(btnCalibRead, &QPushButton::clicked, this, [this] { btnCalibRead_Click(); });
    connect(btnCalibWrite, &QPushButton::clicked, this, [this] { btnCalibWrite_Click(); });
    connect(btnParaGet, &QPushButton::clicked, this, [this] { btnParaGet_Click(); });
    connect(btnParaSet2, &QPushButton::clicked, this, [this] { btnParaSet2_Click(); });
    connect(chkFileSave, &QPushButton::toggled, this, [this] { chkFileSave_CheckedChanged(); });
    connect(chkDispGraph, &QCheckBox::toggled, this, [this] { chkDispGraph_CheckedChanged(); });
    connect(timer1, &QTimer::timeout, this, [this] { timer1_Tick(); });

    auto* events = new ControlEvents(this);

    // The word beside a square option button toggles the option too.
    events->onClick(lblSUMCalc, [this] { btnSUMCalc_Click(); });
    events->onClick(lblDiff1, [this] {
        btnDiff1_Click();
        processingChanged();
    });
    events->onClick(lblDiff2, [this] {
        btnDiff2_Click();
        processingChanged();
    });
    events->onClick(lblJudgeFormula1, [this] { btnJudgeFormula1_Click(); });
    events->onClick(lblGraphClear, [this] { btnGraphClear_Click(); });
    events->onClick(lblBarcodeUse, [this] { btnBarcode_Click(); });

    // The graph view's alert keeps its place on the upper chart.
    events->onResize(chart1, [this] { placeAlert(); });

    // Barcode field: each key is seen before its character enters the field.
    events->onKeyDown(txtBarcode, [this](int key) { return txtBarcode_KeyDown(key); });
    events->onFocusIn(txtBarcode, [this] { txtBarcode_Enter(); });
    events->onFocusOut(txtBarcode, [this] { txtBarcode_Leave(); });

    // Reference and axis paths are read when the field is left; Enter leaves
    // it for its browse button.
    events->onFocusIn(txtWhiteFile1, [this] { txtWhiteFile1_Enter(); });
    events->onFocusOut(txtWhiteFile1, [this] { txtWhiteFile1_Leave(); });
    events->onKeyDown(txtWhiteFile1, [this](int key) { return txtWhiteFile1_KeyDown(key); });
    events->onFocusIn(txtDarkFile1, [this] { txtDarkFile1_Enter(); });
    events->onFocusOut(txtDarkFile1, [this] { txtDarkFile1_Leave(); });
    events->onKeyDown(txtDarkFile1, [this](int key) { return txtDarkFile1_KeyDown(key); });
    events->onFocusIn(txtWLAxisFile1, [this] { txtWLAxisFile1_Enter(); });
    events->onFocusOut(txtWLAxisFile1, [this] { txtWLAxisFile1_Leave(); });
    events->onKeyDown(txtWLAxisFile1, [this](int key) { return txtWLAxisFile1_KeyDown(key); });

    // Sound paths take effect on Enter (which then moves to the test button)
    // and on leaving the field.
    events->onFocusOut(txtWaveError, [this] { txtWaveError_Leave(); });
    events->onKeyDown(txtWaveError, [this](int key) { return txtWaveError_KeyDown(key); });
    events->onFocusOut(txtWaveOK, [this] { txtWaveOK_Leave(); });
    events->onKeyDown(txtWaveOK, [this](int key) { return txtWaveOK_KeyDown(key); });
}

}  // namespace Lumedra
