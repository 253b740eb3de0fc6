/*
 * Turns the two stop signals into a readable descriptor that the Qt event loop watches.
 */
#include "mount/stop_signals.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace korinte::mount {

StopSignals::StopSignals(std::function<void()> on_stop) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    // Blocking comes first: an unblocked signal would take its default action and end the process.
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    fd_ = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                     [this, on_stop = std::move(on_stop)] {
                         signalfd_siginfo info{};
                         // Reads until the descriptor is empty, so signals waiting together cause
                         // one on_stop().
                         while (::read(fd_, &info, sizeof info) == sizeof info) {
                         }
                         on_stop();
                     });
}

StopSignals::~StopSignals() {
    // The notifier goes before its descriptor is closed.
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace korinte::mount
