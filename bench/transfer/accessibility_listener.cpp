/*
 * Runs two helper processes for the bench, a private session bus and an accessibility listener,
 * and talks to them through lines on their standard output. Each start waits for a first line as
 * the sign of readiness: the bus prints its address, the listener a fixed word. The bus has to
 * start first, because the listener finds it through the environment it inherits.
 */
#include "bench/transfer/accessibility_listener.h"

#include <QElapsedTimer>
#include <csignal>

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
    // Waits in slices of 50 ms, so the time limit and the end of the process are checked between
    // them; a line already buffered returns at once.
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
    // Without forking, the daemon stays the direct child that the destructor can terminate.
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
    // Errors go to the bench's own standard error, which leaves standard output to the answers.
    listener_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    listener_.start(QString::fromLocal8Bit(kListener), {});
    const QString said = first_line(listener_, 10000);
    if (said != QLatin1String("listening")) {
        *error = QStringLiteral("the accessibility listener did not start (%1)")
                     .arg(said.isEmpty() ? listener_.errorString() : said);
        stop();
        return false;
    }
    return true;
}

// SIGUSR1 asks for a report, which comes back as one line. The state is checked first because
// processId() is 0 for a process not running, and kill() with 0 would signal the bench's whole
// process group.
QString AccessibilityListener::heard() {
    if (listener_.state() != QProcess::Running)
        return QStringLiteral("the listener has ended");
    ::kill(static_cast<pid_t>(listener_.processId()), SIGUSR1);
    const QString line = first_line(listener_, 5000);
    return line.isEmpty() ? QStringLiteral("the listener did not answer") : line;
}

QString AccessibilityListener::stop() {
    if (listener_.state() == QProcess::NotRunning)
        return {};
    // Asks first and kills only after five seconds, so the listener has time to print what is read
    // below.
    listener_.terminate();
    listener_.waitForFinished(5000);
    if (listener_.state() != QProcess::NotRunning) {
        listener_.kill();
        listener_.waitForFinished(1000);
    }
    return QString::fromLocal8Bit(listener_.readAllStandardOutput()).trimmed();
}

} // namespace korinte::bench
