#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace korinte::sim {

// A one-shot timer to the microsecond (a Linux timerfd watched by the event loop). QTimer counts
// whole milliseconds, so a byte due 0.3 ms from now would cross up to a millisecond late, and
// every turn of the line would lose that much time that a real device does not.
class MicroTimer : public QObject {
public:
    explicit MicroTimer(std::function<void()> on_timeout);
    ~MicroTimer() override;
    MicroTimer(const MicroTimer&) = delete;
    MicroTimer& operator=(const MicroTimer&) = delete;

    // False when the system has no timerfd; start() then falls back to a millisecond QTimer.
    bool precise() const { return fd_ >= 0; }
    // Fires once after delay_us (at once for 0 or less); replaces a pending start.
    void start(qint64 delay_us);
    void stop();
    bool is_active() const { return active_; }

private:
    void fire();

    std::function<void()> on_timeout_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    int fallback_id_ = 0;
    bool active_ = false;
    void timerEvent(QTimerEvent* event) override;
};

} // namespace korinte::sim
