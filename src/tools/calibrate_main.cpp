// tavrilo-calibrate: builds a calibration formula file, a report and its
// pictures from S files of samples whose property the laboratory knows.

#include <QGuiApplication>
#include <iostream>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "tools/Calibrating.h"

int main(int argc, char** argv) {
    // Arguments arrive in the system's code page; the core takes UTF-8.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Lumedra::systemToUtf8(argv[i]));
    // The pictures need fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QByteArray folder = QCoreApplication::applicationDirPath().toUtf8();
    return Lumedra::runCalibrate(args, folder.toStdString(), std::cout, std::cerr);
}
