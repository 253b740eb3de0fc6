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
    if (pending_wake_ || max_ms == 0) {
        QCoreApplication::processEvents();
        pending_wake_ = false;
        return;
    }
    const int interval = max_ms < 0 ? guard_ms_ : std::min(max_ms, guard_ms_);

    bool timed_out = false;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, [&timed_out] { timed_out = true; });
    limit.start(interval);

    // Each turn runs what is ready, or blocks in the dispatcher's poll until something is; the
    // turn that ran a wake() ends the wait. Quitting a QEventLoop instead would write to the
    // dispatcher's wake-up descriptor on every wake, and so cost a turn of the loop more.
    const quint64 generation = wakes_;
    ++waiting_;
    while (wakes_ == generation && !timed_out)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    --waiting_;
    pending_wake_ = false;
}

void QtEventPump::wake() {
    if (waiting_ == 0) {
        pending_wake_ = true;
        return;
    }
    // Ends every wait running: the innermost at once, those it runs inside as control comes
    // back to them.
    ++wakes_;
}

} // namespace korinte
