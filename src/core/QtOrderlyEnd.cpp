#include "core/QtOrderlyEnd.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "core/Form1.h"

#ifdef _WIN32
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#else
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#endif

namespace Lumedra {

#ifndef _WIN32
namespace {

// The write end is all a signal handler may touch: write() is safe there.
int signalPipe[2] = {-1, -1};
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

void onEndSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    (void)!::write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace
#endif

QtOrderlyEnd::QtOrderlyEnd(QObject* parent) : QObject(parent) {
#ifdef _WIN32
    // Windows asks every program before a logoff or shutdown (WM_QUERYENDSESSION).
#if QT_CONFIG(sessionmanager)
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, &QtOrderlyEnd::endRequested);
#endif
#else
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QtOrderlyEnd::signalArrived);
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kEndSignals) sigaction(signal, &action, nullptr);
#endif
}

QtOrderlyEnd::~QtOrderlyEnd() {
#ifndef _WIN32
    if (!notifier_) return;
    for (int signal : kEndSignals) std::signal(signal, SIG_DFL);
    delete notifier_;
    for (int& fd : signalPipe) {
        ::close(fd);
        fd = -1;
    }
#endif
}

void QtOrderlyEnd::signalArrived() {
#ifndef _WIN32
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    emit endRequested();
#endif
}

void endStationOnRequest(QtOrderlyEnd& requests, Form1& form) {
    QObject::connect(&requests, &QtOrderlyEnd::endRequested, &form, [&form] {
        form.AppClose();
        QCoreApplication::exit(0);
    });
    // A session that ends the application outright (WM_ENDSESSION) still
    // gets the orderly exit; after one already done this does nothing.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &form, [&form] { form.AppClose(); });
}

}  // namespace Lumedra
