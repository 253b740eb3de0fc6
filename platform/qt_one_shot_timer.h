#pragma once

#include "services/one_shot_timer.h"

#include <QTimer>

namespace korinte {

// A precise single-shot QTimer; its handler runs on the thread that owns it (the UI thread).
class QtOneShotTimer : public OneShotTimer {
public:
    QtOneShotTimer();
    QtOneShotTimer(const QtOneShotTimer&) = delete;
    QtOneShotTimer& operator=(const QtOneShotTimer&) = delete;

    void set_handler(std::function<void()> on_elapsed) override;
    void start(int interval_ms) override;
    void stop() override;
    bool is_active() const override;

private:
    QTimer timer_;
    std::function<void()> handler_;
};

} // namespace korinte
