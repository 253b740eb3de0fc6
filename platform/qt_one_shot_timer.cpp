#include "platform/qt_one_shot_timer.h"

#include <algorithm>

namespace korinte {

QtOneShotTimer::QtOneShotTimer() {
    timer_.setSingleShot(true);
    // The coarse default may end a 3-second interval over 100 ms early.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (handler_)
            handler_();
    });
}

void QtOneShotTimer::set_handler(std::function<void()> on_elapsed) {
    handler_ = std::move(on_elapsed);
}

void QtOneShotTimer::start(int interval_ms) {
    timer_.start(std::max(0, interval_ms));
}

void QtOneShotTimer::stop() {
    timer_.stop();
}

bool QtOneShotTimer::is_active() const {
    return timer_.isActive();
}

} // namespace korinte
