#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace korinte::mount {

// SIGINT and SIGTERM, taken on the event loop through a signalfd: on_stop runs there, never in
// a signal handler. Make it before any thread starts, so that every thread blocks the two.
class StopSignals {
public:
    explicit StopSignals(std::function<void()> on_stop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace korinte::mount
