// tavrilo-calibrate: builds a calibration formula file, a report and its
// pictures from S files of samples whose property the laboratory knows.

#include <QGuiApplication>
#include <QTemporaryDir>
#include <iostream>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "base/StationClock.h"
#include "base/TextEncoding.h"
#include "tools/Calibrating.h"

namespace {

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + Lumedra::formatInt(v); }

std::string today() {
    const Lumedra::LocalDateTime t = Lumedra::SystemClock().localNow();
    return Lumedra::formatInt(t.year) + "-" + twoDigits(t.month) + "-" + twoDigits(t.day) + " " +
           twoDigits(t.hour) + ":" + twoDigits(t.minute);
}

}  // namespace

int main(int argc, char** argv) {
    // Arguments arrive in the system's code page; the core takes UTF-8.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Lumedra::systemToUtf8(argv[i]));
    // The pictures need fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session (a shell over ssh, a cron job) Qt would warn that it
    // has no runtime folder: it gets a private one for this run.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    const QByteArray folder = QCoreApplication::applicationDirPath().toUtf8();
    return Lumedra::runCalibrate(args, folder.toStdString(), std::cout, std::cerr, today());
}
