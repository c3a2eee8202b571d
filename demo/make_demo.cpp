// Build step: makes the demo station's folder (first argument) from the
// simulated spectrometer, headless.

#include <QApplication>
#include <iostream>

#include "DemoStation.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: tavrilo-make-demo <demo folder>\n";
        return 2;
    }
    return Lumedra::demo::makeDemoStation(argv[1], std::cout) ? 0 : 1;
}
