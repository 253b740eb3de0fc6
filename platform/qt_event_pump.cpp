/*
 * Runs a nested event loop for each wait; wake() quits the loops listed in loops_, or sets
 * pending_wake_ for the next wait when none is running.
 */
#include "platform/qt_event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace korinte {

void QtEventPump::process_pending() {
    QCoreApplication::processEvents();
}

void QtEventPump::wait_for_activity(int max_ms) {
    // Events already queued may hold the wake-up (a readyRead, a click); run them first.
    QCoreApplication::processEvents();
    if (pending_wake_ || max_ms == 0) {
        pending_wake_ = false;
        return;
    }
    // A negative limit means none, and the guard caps the rest: with a guard of 100, -1 and 500
    // both give 100, while 30 stays 30.
    const int interval = max_ms < 0 ? guard_ms_ : std::min(max_ms, guard_ms_);

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(interval);

    loops_.append(&loop);
    loop.exec();
    loops_.removeOne(&loop);
    pending_wake_ = false;
}

void QtEventPump::wake() {
    if (loops_.isEmpty()) {
        pending_wake_ = true;
        return;
    }
    for (QEventLoop* loop : loops_)
        loop->quit();
}

} // namespace korinte
