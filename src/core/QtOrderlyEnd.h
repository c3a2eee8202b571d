#pragma once
// The system asks the station to end: SIGTERM, SIGHUP or SIGINT on Linux (a service
// stop, a closed session, kill, Ctrl+C), a logoff or shutdown on Windows. Each is
// turned into one call of the orderly exit on the user-interface thread, so
// the settings are written and the spectrometer and the port are closed as
// when the operator ends the station.

#include <QObject>

class QSocketNotifier;

namespace Lumedra {

class Form1;

class QtOrderlyEnd : public QObject {
    Q_OBJECT
public:
    // Takes the signals (Linux) and the session's end (Windows) from here
    // on; one object per process.
    explicit QtOrderlyEnd(QObject* parent = nullptr);
    ~QtOrderlyEnd() override;

signals:
    // Queued on the user-interface thread, never inside a signal handler.
    void endRequested();

private:
    void signalArrived();
    QSocketNotifier* notifier_ = nullptr;
};

// A request to end runs the station's orderly exit (AppClose: settings
// written, spectrometer and port closed), then leaves every event loop, the
// modal screens' included. The program's end through any other way out of
// its event loop also passes through AppClose.
void endStationOnRequest(QtOrderlyEnd& requests, Form1& form);

}  // namespace Lumedra
