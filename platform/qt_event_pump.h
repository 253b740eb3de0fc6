#pragma once

#include "services/event_pump.h"

#include <QList>

class QEventLoop;

namespace korinte {

// Waits in a nested QEventLoop that ends on wake(), on a precise timer, or after a guard interval.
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

    void process_pending() override;
    void wait_for_activity(int max_ms = kNoLimit) override;
    void wake() override;

private:
    // Nested waits (a handler that waits inside a wait) stack their loops; a wake ends them all,
    // and the outer ones return once control comes back to them.
    QList<QEventLoop*> loops_;
    // Set by a wake that found no wait running, so the next wait returns at once.
    bool pending_wake_ = false;
    int guard_ms_;
};

} // namespace korinte
