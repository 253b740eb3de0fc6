#pragma once

#include <functional>

namespace korinte {

// A one-shot timer whose elapsed handler runs on the user-interface thread.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    virtual void set_handler(std::function<void()> on_elapsed) = 0;
    // (Re)starts the full interval.
    virtual void start(int interval_ms) = 0;
    virtual void stop() = 0;
    virtual bool is_active() const = 0;
};

} // namespace korinte
