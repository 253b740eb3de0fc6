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

    // Whether a signal came, also one the event loop has not seen yet (a signal that lands as
    // a wait ends for another reason): that one is taken now, and on_interrupt runs for it.
    bool interrupted();

    // Waits until fd has something to read (true) or a signal comes (false), without the event
    // loop: for a question on the terminal, which a signal must end at once.
    bool wait_for_input(int fd);

private:
    void take_signal();

    std::function<void()> on_interrupt_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool interrupted_ = false;
};

} // namespace korinte::cli
