// Program entry of the station: one instance at a time, then the main window.

#include <QApplication>
#include <QMessageBox>

#include "base/StationClock.h"
#include "core/Form1.h"
#include "core/PlatformPluginCheck.h"
#include "core/QtOperatorDialogs.h"
#include "core/QtOrderlyEnd.h"
#include "core/StationLock.h"
#include "device/StationRcLibrary.h"
#include "io/StationPeripherals.h"

using namespace Lumedra;

int main(int argc, char* argv[]) {
#ifdef _WIN32
    if (const auto problem = platformPluginProblem()) {
        reportStartProblem(*problem);
        return 1;
    }
#endif
    QApplication app(argc, argv);  // the command line is otherwise ignored

    // One station per machine: it holds the spectrometer and the serial port.
    StationLock lock("Tavrilo");
    if (lock.state() == StationLock::State::HeldElsewhere) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("起動エラー"),
                        QStringLiteral("二重起動はできません。"), QMessageBox::Ok);
        box.exec();
        return 0;
    }
    // Not known whether another station runs: said, and the station starts;
    // a second one would find the spectrometer and the port taken.
    const QString unchecked =
        lock.state() == StationLock::State::Unchecked
            ? QStringLiteral("他のステーションが動いているか確認できませんでした (%1)。このまま起動します。")
                  .arg(QString::fromStdString(lock.problem()))
            : QString();
    if (!unchecked.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("起動の確認"), unchecked, QMessageBox::Ok);
        box.exec();
    }
    // SIGTERM/SIGHUP or the session's end: the orderly exit, as the end button's.
    QtOrderlyEnd endRequests;

    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    SystemClock clock;
    QtOperatorDialogs dialogs;
    auto rc = makeStationRcLibrary(folder);
    auto sound = makeStationSound();
    // Made before the window, so it goes after it: the window drops the
    // link's handlers on its way out, however the program ends.
    auto serial = makeStationSerialLink();

    StationServices services;
    services.rc = rc.get();
    services.clock = &clock;
    services.dialogs = &dialogs;
    services.sound = sound.get();
    services.serial = serial.get();
    services.programFolder = folder;
    bool endAsked = false;
    services.endApplication = [&endAsked] { endAsked = true; };

    Form1 form(services);
    dialogs.setParent(&form);
    form.Form1_Load();
    if (endAsked) return 0;
    if (!unchecked.isEmpty()) form.dispStatus(unchecked);
    endStationOnRequest(endRequests, form);
    form.show();
    app.exec();
    return 0;
}
