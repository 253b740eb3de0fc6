#pragma once

#include <QtGlobal>

namespace korinte {

class Clock {
public:
    virtual ~Clock() = default;
    // Time of day in seconds since local midnight, with fractions.
    virtual double seconds_since_midnight() = 0;
    // A steady clock for measuring waits; never jumps, unaffected by midnight.
    virtual qint64 monotonic_ms() = 0;
};

} // namespace korinte
