#include "bench/transfer/accessibility_listener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace korinte::bench {

namespace {

#ifdef KORINTE_A11Y_LISTENER
const char* const kListener = KORINTE_A11Y_LISTENER;
#else
const char* const kListener = "a11y_listener.py";
#endif

// Waits for one line of standard output; empty when the process ended or said nothing in time.
QString first_line(QProcess& process, int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!process.canReadLine() && elapsed.elapsed() < ms &&
           process.state() != QProcess::NotRunning)
        process.waitForReadyRead(50);
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

} // namespace

SessionBus::~SessionBus() {
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        daemon_.waitForFinished(3000);
    }
}

bool SessionBus::start(QString* error) {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    const QString address = first_line(daemon_, 5000);
    if (address.isEmpty()) {
        *error = QStringLiteral("dbus-daemon did not start: %1")
                     .arg(daemon_.errorString() +
                          QString::fromLocal8Bit(daemon_.readAllStandardError()));
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
    return true;
}

bool AccessibilityListener::start(QString* error) {
    listener_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    listener_.start(QString::fromLocal8Bit(kListener), {});
    // The window's toolkit hears of the flag through its own event loop: let it run meanwhile.
    QElapsedTimer elapsed;
    elapsed.start();
    while (!listener_.canReadLine() && elapsed.elapsed() < 10000 &&
           listener_.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents();
        listener_.waitForReadyRead(20);
    }
    const QString said = QString::fromLocal8Bit(listener_.readLine()).trimmed();
    if (said != QLatin1String("listening")) {
        *error = QStringLiteral("the accessibility listener did not start (%1)")
                     .arg(said.isEmpty() ? listener_.errorString() : said);
        stop();
        return false;
    }
    // Give the toolkit time to see the flag and register its objects before anything is measured.
    elapsed.restart();
    while (elapsed.elapsed() < 1000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

QString AccessibilityListener::stop() {
    if (listener_.state() == QProcess::NotRunning)
        return {};
    listener_.terminate();
    listener_.waitForFinished(5000);
    if (listener_.state() != QProcess::NotRunning) {
        listener_.kill();
        listener_.waitForFinished(1000);
    }
    return QString::fromLocal8Bit(listener_.readAllStandardOutput()).trimmed();
}

} // namespace korinte::bench
