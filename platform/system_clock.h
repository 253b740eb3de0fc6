#pragma once

#include "services/clock.h"

namespace korinte {

// The local time of day and the system's steady clock.
class SystemClock : public Clock {
public:
    double seconds_since_midnight() override;
    qint64 monotonic_ms() override;
};

} // namespace korinte
