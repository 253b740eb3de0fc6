#include "platform/qt_event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace korinte {

QtEventPump::~QtEventPump() = default;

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

    // The outermost wait, the one of every frame, keeps its timer from wait to wait; a wait
    // inside a wait (a handler that waits) has its own.
    bool nested_timed_out = false;
    std::optional<QTimer> nested_limit;
    QTimer* limit = nullptr;
    bool* timed_out = nullptr;
    if (waiting_ == 0) {
        if (!outer_limit_) {
            outer_limit_ = std::make_unique<QTimer>();
            outer_limit_->setSingleShot(true);
            outer_limit_->setTimerType(Qt::PreciseTimer);
            QObject::connect(outer_limit_.get(), &QTimer::timeout,
                             [this] { outer_timed_out_ = true; });
        }
        outer_timed_out_ = false;
        limit = outer_limit_.get();
        timed_out = &outer_timed_out_;
    } else {
        nested_limit.emplace();
        nested_limit->setSingleShot(true);
        nested_limit->setTimerType(Qt::PreciseTimer);
        QObject::connect(&*nested_limit, &QTimer::timeout,
                         [&nested_timed_out] { nested_timed_out = true; });
        limit = &*nested_limit;
        timed_out = &nested_timed_out;
    }
    limit->start(interval);

    // Each turn runs what is ready, or blocks in the dispatcher's poll until something is; the
    // turn that ran a wake() ends the wait. Quitting a QEventLoop instead would write to the
    // dispatcher's wake-up descriptor on every wake, and so cost a turn of the loop more.
    const quint64 generation = wakes_;
    ++waiting_;
    while (wakes_ == generation && !*timed_out)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    --waiting_;
    limit->stop();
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
