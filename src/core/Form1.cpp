/*
 * Takes the station's main window from construction to exit. The constructor fills the port list
 * and wires the controls; Form1_Load resets the state and reads the settings; the first show event
 * then queues Form1_Shown, which runs InitApp behind a start-up message and opens the menu.
 * InitApp relies on the settings already being read. The end button and a close from outside both
 * end in shutDown, with closing_ keeping it from running twice. Log text goes through dispStatus
 * on the window's thread and through AppendText from any thread.
 */
#include "core/Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <QThread>

#include "base/NumberFormat.h"
#include "base/StationClock.h"
#include "base/TextEncoding.h"
#include "graphs/SpectrumChart.h"
#include "io/QtStrayScan.h"
#include "io/ThreadHandOff.h"
#include "screens/FormEasyDisp.h"
#include "screens/FormMenu.h"
#include "screens/LogText.h"
#include "screens/QtScreenLook.h"
#include "settings/SettingsTable.h"

namespace Lumedra {

Form1::Form1(const StationServices& s, QWidget* parent) : QWidget(parent), services(s) {
    setWindowTitle(QStringLiteral("Tavrilo"));
    ui.chart1 = new SpectrumChart(this);
    ui.chart1->setObjectName(QStringLiteral("chart1"));
    ui.chart2 = new SpectrumChart(this);
    ui.chart2->setObjectName(QStringLiteral("chart2"));
    // The port list must be filled before the settings select an entry of it.
    // A typed name is taken by the update button, never added to the list.
    ui.cboRS232->setEditable(true);
    ui.cboRS232->setInsertPolicy(QComboBox::NoInsert);
    // Five characters hold the longest name in the list, "COM30".
    ui.cboRS232->lineEdit()->setMaxLength(5);
    // This takes index 0, so that the index of each port equals its number: COM7 is entry 7.
    ui.cboRS232->addItem(QStringLiteral("n/a"));
    for (int n = 1; n <= 30; ++n) ui.cboRS232->addItem(QStringLiteral("COM%1").arg(n));
    ui.labelGeneralMessage->setAlignment(Qt::AlignCenter);
    ui.labelGeneralMessage->hide();
    ui.groupBoxSub->hide();
    connectHandlers();
    installEntryFilters();
    RelocationForm();
    // The graph view's controls, and the window where none has the focus.
    auto* scans = new StrayScanWatch(this, [this] { return strayScan(); });
    scans->watch(ui.panelMain);
    scans->watch(this, false);
}

Form1::~Form1() {
    // However the program ends, the link's thread must not call into a
    // window that is gone.
    if (services.serial) services.serial->setHandlers({});
}

QString Form1::programFolder() const {
    if (!services.programFolder.empty()) return QString::fromStdString(services.programFolder);
    return QCoreApplication::applicationDirPath();
}

// The flag is set even when no endApplication is supplied, because Form1_Load tests it to stop
// after reading the settings.
void Form1::requestQuit() {
    quitRequested_ = true;
    if (services.endApplication) services.endApplication();
}

void Form1::pause(std::uint32_t ms) { services.clock->sleep(ms); }

void Form1::Form1_Load() {
    // Made once and kept, so a repeated load resets the state below but reuses both screens.
    if (!frmMenu) frmMenu = new FormMenu(this, *services.dialogs);
    if (!frmEasyDisp) frmEasyDisp = new FormEasyDisp(this, *services.dialogs);

    PintBranch = 0;
    PintDeviceSel = 0;
    PbolMeasureFlg = false;
    fileSet.end();
    PbolMeasureOne = false;
    PbolBarcodeEnter = false;
    PbolPushFlag = false;
    PbolJudgeFormula1 = false;
    PbolSUMCalc = false;
    PbolGraphClear = false;
    PbolBarcode = false;
    PbolDiff1 = true;
    PbolDiff2 = false;
    DeviceHandle = kRcNullHandle;
    PipeHandle = kRcNullHandle;
    DeviceID = 0;

    // Read after the resets above, which would otherwise overwrite whatever the settings put into
    // those fields.
    SettingIniRead();
    LanguageIniRead();
    if (quitRequested_) return;

    // A missing code page does not stop the start: the operator is told in a dialog, and the log
    // box keeps the notice.
    if (!cp932Available()) {
        const std::string text = std::string(kCp932Missing) + "。\nデータファイルは保存されません。";
        services.dialogs->showMessage(text, "文字コードエラー", MessageIcon::Error);
        dispStatus(QString::fromStdString("[ERROR] " + std::string(kCp932Missing) +
                                          " (データファイルは保存されません)"));
    }
    ui.btnTabDebug->setVisible(PbolDebugButtonVisible);
    ui.btnTabAdvanced->setVisible(PbolAdvancedButtonVisible);
    dispMarkerButton();
    dispVirtualTabWidth();
    createSaveFolder();
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // Runs once the window is on screen, like the platform's first-shown event.
    QMetaObject::invokeMethod(
        this, [this] { Form1_Shown(); }, Qt::QueuedConnection);
}

void Form1::Form1_Shown() {
    PintScreen = 3;
    setWindowState(Qt::WindowNoState);
    // Changing a flag hides a visible window in Qt, and showing it again brings another show
    // event; shownOnce_ keeps that from queuing a second start-up.
    setWindowFlag(Qt::FramelessWindowHint, true);
    coverScreen(this);

    ui.panelMain->hide();
    ui.labelGeneralMessage->setText(QStringLiteral("起動中です…"));
    ui.labelGeneralMessage->show();
    ui.labelGeneralMessage->raise();
    // InitApp occupies this thread, so the message is painted now. Pending events are then handled
    // without user input, so that no click reaches a handler before the devices are set up.
    ui.labelGeneralMessage->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    InitApp();
    pause(200);

    ui.labelGeneralMessage->hide();
    ui.panelMain->show();
    PintDeviceSel = 0;
    ViewMenu();
}

void Form1::InitApp() {
    if (frmMenu) frmMenu->lblDeviceName->clear();

    // The settings check has already made sure both parse as numbers.
    setWLRange(parseDouble(PstrIni[kWaveStartSetting]).value_or(0.0),
               parseDouble(PstrIni[kWaveEndSetting]).value_or(0.0));
    // The axis is built from the range just set, so these two calls keep this order.
    setWLAxis();
    checkFormulaProvenance();  // the axis is known from here on

    // The results are not tested here: a step that fails does not keep the later ones, or the rest
    // of the start-up, from running.
    iResult = open_device_productid();
    iResult = read_UnitInformation(DeviceHandle);
    iResult = read_CalibrationValue(DeviceHandle);
    iResult = get_Parameter(DeviceHandle);
    // Placed between the two calls so that the field holds the default, not what it held after the
    // read, when set_Parameter runs.
    ui.txtParaTime->setText(ui.txtParaTimeDefault->text());
    iResult = set_Parameter(DeviceHandle);

    SetGraph();

    RS232CReset();
    if (serialOpen()) {
        // A field text of "12" is passed on as "SL,12" and the line end. The pause after each
        // command keeps the two apart.
        serialWriteLine("SL," + ui.txtRSSendSL->text().toStdString() + "\r\n");
        pause(100);
        serialWriteLine("ST," + ui.txtRSSendST->text().toStdString() + "\r\n");
        pause(100);
    }

    if (PbolBarcode) {
        ui.btnBarcode->setText(kOptionOn);
        ui.txtBarcode->show();
        ui.lblBarcode->show();
        ui.txtBarcode->setFocus();
    } else {
        ui.btnBarcode->setText(kOptionOff);
        ui.txtBarcode->hide();
        ui.lblBarcode->hide();
    }

    setButtonTextColor();

    PlngMeasureNum = 0;
    PlngRSNum = 0;
    // Text that is not a 32-bit integer gives a maximum of 0.
    PlngMeasureNumMax = parseInt32(ui.txtMeasureMaxNum->text().toStdString()).value_or(0);
    PdblSUMCalc.fill(0.0);
}

void Form1::btnEnd_Click() {
    if (!endConfirmed()) return;
    AppClose();
}

bool Form1::endConfirmed() { return services.dialogs->askYesNo("本当に終了してもよろしいですか？", "確認"); }

// With closing_ set, the close comes from AppClose and passes without a second question. Otherwise
// it came from outside: a No ignores the event and leaves the window open.
void Form1::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        if (!endConfirmed()) {
            event->ignore();
            return;
        }
        // Put away here: a close cannot be started again while this one runs.
        shutDown();
    }
    QWidget::closeEvent(event);
}

// Asks nothing, so callers confirm first. The close at the end re-enters closeEvent, where
// closing_ is already true.
void Form1::AppClose() {
    if (closing_) return;
    shutDown();
    close();
}

void Form1::shutDown() {
    closing_ = true;
    // Stopped before the device is closed, so that no later tick starts a measurement on it.
    ui.timer1->stop();
    ui.panelMain->hide();
    ui.labelGeneralMessage->setText(QStringLiteral("終了しています…"));
    ui.labelGeneralMessage->show();
    ui.labelGeneralMessage->raise();
    ui.labelGeneralMessage->repaint();
    // Written while the port is still open, because the open port's list entry is the one the
    // settings keep.
    SettingIniWrite();
    iResult = close_device();
    RS232CClose();
    pause(200);
}

// Touches the controls directly, so it belongs on the window's thread.
void Form1::dispStatus(const QString& text) {
    appendLogEntry(ui.txtDisp, text.toStdString());
    ui.txtDisp->moveCursor(QTextCursor::End);
    // In barcode mode the focus stays with the barcode field, so that the
    // next scan lands there. A hidden log box cannot take the focus.
    if (QLineEdit* scan = scanField())
        scan->setFocus();
    else if (ui.txtDisp->isVisible())
        ui.txtDisp->setFocus();
    ui.txtDisp->ensureCursorVisible();
}

namespace {
// Log lines posted by the serial link's thread.
ThreadHandOff logHandOff;
}  // namespace

void Form1::AppendText(const QString& text) {
    // The text is captured by value, since a queued call runs after the caller's string may be
    // gone.
    auto append = [this, text] {
        logHandOff.receive();
        ui.txtDisp->appendPlainText(QString::fromStdString(boxText(text.toStdString())));
        ui.txtDisp->moveCursor(QTextCursor::End);
        ui.txtDisp->ensureCursorVisible();
    };
    // Controls may be changed only on their own thread. A call from there appends at once; another
    // thread's call waits in the event queue, and Qt drops it if the window is destroyed first.
    if (QThread::currentThread() == thread())
        append();
    else {
        // Comes before the posting, since the window's thread may run append, and its receive, as
        // soon as the call is queued.
        logHandOff.send();
        QMetaObject::invokeMethod(this, append, Qt::QueuedConnection);
    }
}

}  // namespace Lumedra
