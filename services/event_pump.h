#pragma once

namespace korinte {

// Lets the single user-interface thread breathe inside long operations.
class EventPump {
public:
    static constexpr int kNoLimit = -1;
    virtual ~EventPump() = default;
    // Runs the events that are pending now and returns without waiting.
    virtual void process_pending() = 0;
    // Blocks (running events meanwhile) until something may have changed: bytes arrived or left,
    // a timer fired, wake() was called, or max_ms elapsed. It may return early; callers re-check
    // their condition in a loop.
    virtual void wait_for_activity(int max_ms = kNoLimit) = 0;
    // Ends the current or the next wait_for_activity(); called whenever a flag changes.
    virtual void wake() = 0;
};

} // namespace korinte
