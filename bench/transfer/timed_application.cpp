/*
 * Passes events on to QApplication and, when the environment variable is set, times each delivery
 * and reports to standard error the ones that reach the limit.
 */
#include "bench/transfer/timed_application.h"

#include <QElapsedTimer>
#include <QTime>
#include <cstdio>

namespace korinte::bench {

TimedApplication::TimedApplication(int& argc, char** argv)
    : QApplication(argc, argv), report_(qEnvironmentVariableIsSet("KORINTE_BENCH_SLOW_EVENTS")) {
    // A value that is empty or not a number leaves ok false, so the limit stays at 2000 µs while
    // reporting is still on.
    bool ok = false;
    const qint64 us = qEnvironmentVariableIntValue("KORINTE_BENCH_SLOW_EVENTS", &ok);
    if (ok)
        slow_us_ = us;
}

bool TimedApplication::notify(QObject* receiver, QEvent* event) {
    if (!report_)
        return QApplication::notify(receiver, event);
    const int type = event->type();
    // The time includes events handled inside this one: a handler that runs its own event loop is
    // reported with that loop's whole duration.
    QElapsedTimer took;
    took.start();
    const bool result = QApplication::notify(receiver, event);
    const qint64 us = took.nsecsElapsed() / 1000;
    if (us >= slow_us_)
        std::fprintf(stderr, "%s slow event: %lld us, type %d, to %s \"%s\"\n",
                     qPrintable(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))),
                     static_cast<long long>(us), type, receiver->metaObject()->className(),
                     qPrintable(receiver->objectName()));
    return result;
}

} // namespace korinte::bench
