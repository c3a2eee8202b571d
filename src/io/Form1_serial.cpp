// The serial line to the lighting controller: opening and closing, the send
// buttons, and the receive handler that runs on the link's own thread.

#include "core/Form1.h"
#include "io/SerialCommandParser.h"
#include "io/ThreadHandOff.h"

namespace Lumedra {

void Form1::RS232CReset() {
    const QString typed = ui.cboRS232->currentText().trimmed();
    // A typed name is taken as the list entry it names ("com3" is COM3): the
    // settings keep the entry's number, so only a listed port can be kept.
    const int entry = typed.isEmpty() ? -1 : ui.cboRS232->findText(typed, Qt::MatchFixedString);
    // Entry 0 ("n/a"), or no name at all: nothing to open, and an open link stays open.
    if (entry == 0 && !serialOpen()) ui.cboRS232->setCurrentIndex(0);
    if (typed.isEmpty() || entry == 0) return showSerialPort();
    if (entry < 0) {
        dispStatus(QStringLiteral("[ERROR] ") + typed +
                   QStringLiteral(" Port\r\n一覧にないポートは使えません (COM1～COM30)"));
        return showSerialPort();
    }
    ui.cboRS232->setCurrentIndex(entry);
    const QString port = ui.cboRS232->itemText(entry);

    std::string error;
    if (serialOpen()) services.serial->closePort(error);
    PintCommandBufIndex = 0;
    PintRS232CTime = 0;
    services.serial->setHandlers({[this](std::string_view bytes) { serialPort1_DataReceived(bytes); },
                                  [this](const SerialFault& fault) { serialFault(fault); }});
    if (services.serial->openPort(port.toStdString(), error)) {
        openPortEntry_ = entry;
        dispStatus(port + QStringLiteral(" Port OK"));
    } else {
        dispStatus(QStringLiteral("[ERROR] ") + port + QStringLiteral(" Port\r\n") +
                   QString::fromStdString(error));
    }
    pause(100);
}

void Form1::showSerialPort() {
    const int entry = serialPortSetting();
    ui.cboRS232->setCurrentIndex(entry);
    ui.cboRS232->setEditText(ui.cboRS232->itemText(entry));
}

int Form1::serialPortSetting() const { return serialOpen() ? openPortEntry_ : ui.cboRS232->currentIndex(); }

void Form1::RS232CClose() {
    if (serialOpen()) {
        std::string error;
        if (!services.serial->closePort(error))
            services.dialogs->showMessage("Port Close Error : " + error + "\r\n", "", MessageIcon::None);
    }
    // The window goes after this: nothing may call back into it.
    services.serial->setHandlers({});
}

void Form1::btnRS232C_Click() { RS232CReset(); }

namespace {
void notConnected(OperatorDialogs& dialogs) {
    dialogs.showMessage("RS-232Cが接続されていません", "確認", MessageIcon::Warning);
}
}  // namespace

void Form1::btnRSSendSL_Click() {
    if (!serialOpen()) return notConnected(*services.dialogs);
    serialWriteLine("SL," + ui.txtRSSendSL->text().toStdString() + "\r\n");
}

void Form1::btnRSSendST_Click() {
    if (!serialOpen()) return notConnected(*services.dialogs);
    serialWriteLine("ST," + ui.txtRSSendST->text().toStdString() + "\r\n");
}

bool Form1::serialOpen() const { return services.serial && services.serial->isOpen(); }

void Form1::serialWriteLine(const std::string& text) {
    if (serialOpen()) services.serial->writeLine(text);
}

void Form1::serialWrite(const std::string& bytes) {
    if (serialOpen()) services.serial->write(bytes);
}

void Form1::serialPort1_DataReceived(std::string_view bytes) {
    if (!serialOpen()) return;
    SerialCommandParser parser(PcCommandBuf, PintCommandBufIndex, PintRS232CTime);
    const auto steps = parser.receive(bytes, services.clock->tickCount(),
                                      {PintScreen == 1, PlngMeasureNum.load(), PlngRSNum.load()});
    for (const SerialStep& step : steps) {
        switch (step.kind) {
            case SerialStepKind::Log:
                AppendText(QString::fromStdString(step.text));
                break;
            case SerialStepKind::Reply:
                serialWriteLine(step.text);
                break;
            case SerialStepKind::PlayAsterisk:
                services.sound->playSystem(SystemSound::Asterisk);
                break;
            case SerialStepKind::Trigger:
                PbolPushFlag = true;
                DelShowGraph();
                ++PlngRSNum;
                break;
        }
    }
}

void Form1::serialFault(const SerialFault& fault) {
    const QString port = QString::fromStdString(fault.port);
    const QString what =
        fault.lineLost ? QStringLiteral(" Port Closed : ") : QStringLiteral(" Port Write : ");
    AppendText(QStringLiteral("[ERROR] ") + port + what + QString::fromStdString(fault.text));
}

namespace {
// Measurement starts posted by the serial link's thread.
ThreadHandOff startHandOff;
}  // namespace

void Form1::DelShowGraph() {
    startHandOff.send();
    QMetaObject::invokeMethod(
        this,
        [this] {
            startHandOff.receive();
            pendingTrigger_ = JournalTrigger::Serial;
            subMeasureOneStart();
        },
        Qt::QueuedConnection);
}

}  // namespace Lumedra
