#pragma once

namespace korinte {

// Shared by every transfer; owned by the main window, all false at start.
struct LinkFlags {
    bool cancel_requested = false;
    bool timed_out = false;
    bool link_failed = false;
    bool can_received = false;
};

} // namespace korinte
