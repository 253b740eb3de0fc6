/*
 * Calls a function once after a delay in microseconds, from the event loop. A timerfd does the
 * timing where one can be made; otherwise, or if setting it fails, a QObject timer in whole
 * milliseconds takes over. Both paths end in fire(), which the active flag guards.
 */
#include "sim/program/micro_timer.h"

#include <QTimerEvent>

#include <cmath>
#include <cstdint>
#include <unistd.h>

#ifdef __linux__
#include <sys/timerfd.h>
#endif

namespace korinte::sim {

MicroTimer::MicroTimer(std::function<void()> on_timeout) : on_timeout_(std::move(on_timeout)) {
#ifdef __linux__
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            // Reading the count also makes the descriptor unreadable again; without it the
            // notifier would go on signalling.
            if (::read(fd_, &expirations, sizeof expirations) == sizeof expirations)
                fire();
        });
    }
#endif
}

MicroTimer::~MicroTimer() {
    // The notifier must go before the descriptor it watches is closed.
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

void MicroTimer::start(qint64 delay_us) {
    stop();
    active_ = true;
#ifdef __linux__
    if (fd_ >= 0) {
        // A zero it_value would disarm the timer: "at once" is one nanosecond from now.
        const qint64 ns = delay_us > 0 ? delay_us * 1000 : 1;
        itimerspec when{};
        // 1,500,000 us is split into 1 s and 500,000,000 ns, as tv_nsec must stay below a second.
        when.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        if (::timerfd_settime(fd_, 0, &when, nullptr) == 0)
            return;
    }
#endif
    // Rounding up means 300 us waits 1 ms rather than firing early.
    const double ms = std::ceil(static_cast<double>(delay_us) / 1000.0);
    fallback_id_ = startTimer(static_cast<int>(std::max(0.0, ms)), Qt::PreciseTimer);
}

void MicroTimer::stop() {
    active_ = false;
#ifdef __linux__
    if (fd_ >= 0) {
        const itimerspec off{};
        ::timerfd_settime(fd_, 0, &off, nullptr);
        std::uint64_t stale = 0;
        // An expiry not yet seen must not fire later; with none pending the read fails (EAGAIN).
        [[maybe_unused]] const ssize_t drained = ::read(fd_, &stale, sizeof stale);
    }
#endif
    if (fallback_id_ != 0) {
        killTimer(fallback_id_);
        fallback_id_ = 0;
    }
}

void MicroTimer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != fallback_id_)
        return QObject::timerEvent(event);
    // QObject timers repeat, so this one is killed to fire once.
    killTimer(fallback_id_);
    fallback_id_ = 0;
    fire();
}

void MicroTimer::fire() {
    if (!active_)
        return;
    // Cleared before the call, so that the callback can start the timer again.
    active_ = false;
    on_timeout_();
}

} // namespace korinte::sim
