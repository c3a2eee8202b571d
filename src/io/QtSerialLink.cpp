#include "io/QtSerialLink.h"

#include <QSerialPort>
#include <future>

#include "io/SerialLine.h"

namespace Lumedra {

namespace {
// One receive event never carries more than this, so that a flood of bytes
// turns into log lines of a readable length.
constexpr qint64 kReceiveChunk = 64;
// A write that has not reached the device by then has failed.
constexpr int kWriteTimeoutMs = 1000;
// The caller of a write waits no longer than this for the link's thread.
constexpr auto kWriteWait = std::chrono::milliseconds(2 * kWriteTimeoutMs);
}  // namespace

QtSerialLink::QtSerialLink() {
    thread_.setObjectName(QStringLiteral("serial"));
    context_ = new QObject;
    context_->moveToThread(&thread_);
    thread_.start();
    onLinkThread([this] { createPort(); });
}

QtSerialLink::~QtSerialLink() {
    onLinkThread([this] {
        handlers_ = {};
        shut();
        context_->deleteLater();  // takes the port with it when the thread ends
    });
    thread_.quit();
    thread_.wait();
}

void QtSerialLink::onLinkThread(const std::function<void()>& fn) {
    if (QThread::currentThread() == &thread_)
        fn();
    else {
        handOff_.send();
        QMetaObject::invokeMethod(
            context_,
            [this, &fn] {
                handOff_.receive();
                fn();
                handOff_.send();
            },
            Qt::BlockingQueuedConnection);
        handOff_.receive();
    }
}

void QtSerialLink::createPort() {
    port_ = new QSerialPort(context_);
    QObject::connect(port_, &QSerialPort::readyRead, context_, [this] { drainReceived(); });
    QObject::connect(port_, &QSerialPort::errorOccurred, context_,
                     [this](QSerialPort::SerialPortError e) { onError(e); });
}

bool QtSerialLink::openPort(const std::string& portName, std::string& error) {
    bool ok = false;
    onLinkThread([&] {
        shut();
        port_->setPortName(QString::fromStdString(serialDevicePath(portName)));
        port_->setBaudRate(QSerialPort::Baud19200);
        port_->setDataBits(QSerialPort::Data8);
        port_->setParity(QSerialPort::NoParity);
        port_->setStopBits(QSerialPort::OneStop);
        port_->setFlowControl(QSerialPort::NoFlowControl);
        if (!port_->open(QIODevice::ReadWrite)) {
            error = port_->errorString().toStdString();
            port_->clearError();
            return;
        }
        // A pseudo-terminal or a bare adapter has no modem lines; that is
        // no reason to refuse the line.
        port_->setDataTerminalReady(true);
        port_->setRequestToSend(true);
        port_->clearError();
        portName_ = portName;
        ++opening_;
        open_ = true;
        ok = true;
    });
    return ok;
}

bool QtSerialLink::closePort(std::string& error) {
    bool ok = true;
    onLinkThread([&] {
        if (!port_->isOpen()) {
            open_ = false;
            return;
        }
        shut();
        if (port_->error() != QSerialPort::NoError &&
            port_->error() != QSerialPort::UnsupportedOperationError) {
            error = port_->errorString().toStdString();
            ok = false;
        }
        port_->clearError();
    });
    return ok;
}

void QtSerialLink::shut() {
    open_ = false;
    if (!port_->isOpen()) return;
    port_->setRequestToSend(false);
    port_->setDataTerminalReady(false);
    port_->clearError();
    port_->close();
}

void QtSerialLink::writeLine(const std::string& text) { write(text + "\n"); }

void QtSerialLink::write(const std::string& bytes) {
    if (!open_) return;
    if (QThread::currentThread() == &thread_) {
        send(bytes);
        return;
    }
    // Bounded: a line that hangs must not freeze the measurement cycle.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    // The bytes are copied once, here, before the hand-off: the call object
    // that Qt copies on the way holds only a pointer to them.
    auto payload = std::make_shared<const std::string>(bytes);
    auto sendBytes = [this, payload, done] {
        handOff_.receive();
        send(*payload);
        done->set_value();
    };
    handOff_.send();
    QMetaObject::invokeMethod(context_, std::move(sendBytes), Qt::QueuedConnection);
    finished.wait_for(kWriteWait);
}

void QtSerialLink::send(const std::string& bytes) {
    if (!open_) return;
    const std::string ascii = toSerialAscii(bytes);
    const qint64 written = port_->write(ascii.data(), static_cast<qint64>(ascii.size()));
    bool ok = written == static_cast<qint64>(ascii.size());
    while (ok && open_ && port_->bytesToWrite() > 0) ok = port_->waitForBytesWritten(kWriteTimeoutMs);
    if (ok || !open_) return;  // a lost line has been reported already
    const std::string text =
        port_->error() == QSerialPort::NoError || port_->error() == QSerialPort::TimeoutError
            ? std::string("write timed out")
            : port_->errorString().toStdString();
    port_->clearError();
    // Nothing stays queued for a line that does not take it.
    port_->clear(QSerialPort::Output);
    if (handlers_.failed) handlers_.failed({portName_, false, text});
}

void QtSerialLink::drainReceived() {
    char chunk[kReceiveChunk];
    while (open_ && port_->bytesAvailable() > 0) {
        const qint64 n = port_->read(chunk, kReceiveChunk);
        if (n <= 0) break;
        if (handlers_.received) handlers_.received(std::string_view(chunk, static_cast<std::size_t>(n)));
    }
}

void QtSerialLink::onError(int error) {
    // A removed adapter shows as a resource error, or as a read that finds
    // the device hung up; either way the line is gone.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) return;
    if (!open_) return;
    open_ = false;  // no more receiving or writing from here on
    // The port is closed once its own error handling has unwound. The
    // platform's text is left out: a hung-up device reads as end of data, and
    // the text then tells of some earlier, unrelated call.
    QMetaObject::invokeMethod(
        context_,
        [this, opening = opening_] {
            if (opening != opening_) return;  // reopened meanwhile
            shut();
            if (handlers_.failed) handlers_.failed({portName_, true, "device removed"});
        },
        Qt::QueuedConnection);
}

void QtSerialLink::setHandlers(SerialHandlers handlers) {
    onLinkThread([&] { handlers_ = std::move(handlers); });
}

}  // namespace Lumedra
