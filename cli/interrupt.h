#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace korinte::cli {

// SIGINT and SIGTERM as the monitor's cancel button: the handler only writes a byte to a pipe,
// and the event loop, which every wait of the link runs, calls on_interrupt. A second signal
// ends the program at once, as it would without this.
class InterruptWatch {
public:
    explicit InterruptWatch(std::function<void()> on_interrupt);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool interrupted() const { return interrupted_; }

private:
    std::function<void()> on_interrupt_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool interrupted_ = false;
};

} // namespace korinte::cli
