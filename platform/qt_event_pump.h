#pragma once

#include "services/event_pump.h"

#include <QtGlobal>
#include <memory>

class QTimer;

namespace korinte {

// Waits in nested turns of the event loop that end on wake(), on a precise timer, or after a guard
// interval.
// Whoever changes what a wait watches (received or written bytes, a flag) calls wake().
class QtEventPump : public EventPump {
public:
    // Even a wait without a limit returns after this long, so a forgotten wake() costs a short
    // delay instead of a hang. Callers re-check their condition anyway.
    static constexpr int kGuardMs = 100;

    // Tests lengthen the guard so that only a real wake-up can end a wait quickly.
    explicit QtEventPump(int guard_ms = kGuardMs) : guard_ms_(guard_ms) {}
    QtEventPump(const QtEventPump&) = delete;
    QtEventPump& operator=(const QtEventPump&) = delete;
    ~QtEventPump() override;

    void process_pending() override;
    void wait_for_activity(int max_ms = kNoLimit) override;
    void wake() override;

private:
    // Waits running now, a wait inside a wait (a handler that waits) as well.
    int waiting_ = 0;
    // Counts wakes: a wait ends once the count has moved on from where it began.
    quint64 wakes_ = 0;
    // Set by a wake that found no wait running, so the next wait returns at once.
    bool pending_wake_ = false;
    int guard_ms_;
    // The outermost wait's time limit, made at its first use (after the application is).
    std::unique_ptr<QTimer> outer_limit_;
    bool outer_timed_out_ = false;
};

} // namespace korinte
