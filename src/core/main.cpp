// Program entry of the station: one instance at a time, then the main window.

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>

#include "core/Form1.h"
#include "core/QtOperatorDialogs.h"
#include "core/StationClock.h"
#include "device/StationRcLibrary.h"
#include "io/StationPeripherals.h"

using namespace Lumedra;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);  // the command line is otherwise ignored

    // One station per machine and user. The lock names the owning process,
    // so a crashed station never leaves it stuck.
    QLockFile lock(QDir::temp().filePath(QStringLiteral("Tavrilo.lock")));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("起動エラー"), QStringLiteral("二重起動はできません。"),
                        QMessageBox::Ok);
        box.exec();
        return 0;
    }

    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    SystemClock clock;
    QtOperatorDialogs dialogs;
    auto rc = makeStationRcLibrary(folder);
    auto sound = makeStationSound();
    auto serial = makeStationSerialLink();

    StationServices services;
    services.rc = rc.get();
    services.clock = &clock;
    services.dialogs = &dialogs;
    services.sound = sound.get();
    services.serial = serial.get();
    services.programFolder = folder;

    Form1 form(services);
    dialogs.setParent(&form);
    form.Form1_Load();
    if (form.quitRequested()) return 0;
    form.show();
    app.exec();
    return 0;
}
