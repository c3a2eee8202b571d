// tavrilo-calibrate: builds a calibration formula file, a report and its
// pictures from S files of samples whose property the laboratory knows.

#include <QCoreApplication>
#include <iostream>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "base/StationClock.h"
#include "base/TextEncoding.h"
#include "base/Wording.h"
#include "tools/Calibrating.h"
#include "tools/QtToolApplication.h"

namespace {

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + Lumedra::formatInt(v); }

std::string today() {
    const Lumedra::LocalDateTime t = Lumedra::SystemClock().localNow();
    return Lumedra::formatInt(t.year) + "-" + twoDigits(t.month) + "-" + twoDigits(t.day) + " " +
           twoDigits(t.hour) + ":" + twoDigits(t.minute);
}

}  // namespace

int main(int argc, char** argv) {
    // The tool speaks English throughout, the core's messages included.
    Lumedra::setMessageLanguage(Lumedra::Language::English);
    // Arguments arrive in the system's code page; the core takes UTF-8.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Lumedra::systemToUtf8(argv[i]));
    Lumedra::QtToolApplication app(argc, argv);
    const QByteArray folder = QCoreApplication::applicationDirPath().toUtf8();
    return Lumedra::runCalibrate(args, folder.toStdString(), std::cout, std::cerr, today());
}
