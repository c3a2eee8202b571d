// The tools draw their pictures with QtGui: they need fonts, not a display,
// and, without a session (a shell over ssh, a cron job), a runtime folder of
// their own so that Qt has nothing to warn about on a plain run.
#pragma once

#include <QGuiApplication>
#include <QTemporaryDir>

namespace Lumedra {

class QtToolApplication {
public:
    QtToolApplication(int& argc, char** argv) : prepared_(prepare(runtime_)), app_(argc, argv) {}

private:
    static bool prepare(const QTemporaryDir& runtime) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
            qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        return true;
    }

    QTemporaryDir runtime_;
    bool prepared_;
    QGuiApplication app_;
};

}  // namespace Lumedra
