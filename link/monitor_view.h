#pragma once

#include "services/clock.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <limits>

namespace korinte {

// What an update_monitor call reports: the start, progress and end of a send or a receive.
// The numbers are those the transfer monitor has always used.
enum class MonitorMode : qint16 {
    kSendStart = 0,
    kSendProgress = 1,
    kSendEnd = 2,
    kReceiveStart = 3,
    kReceiveProgress = 4,
    kReceiveEnd = 5,
};

// Transfer monitor progress, the one way a transfer reports it.
class MonitorView {
public:
    virtual ~MonitorView() = default;
    // In the progress modes, bytes is added to the done bytes and comes back holding the new
    // total.
    virtual void update_monitor(MonitorMode mode, qint32& bytes, qint32 total_bytes, qint32 count,
                                qint16 total_count) = 0;
    virtual void compute_rate(qint32 start_seconds, qint32 end_seconds, qint32 bytes) = 0;
};

// A byte count as the monitor's 32-bit field holds it.
inline qint32 monitor_bytes(qint64 bytes) {
    return static_cast<qint32>(std::clamp<qint64>(bytes, 0, std::numeric_limits<qint32>::max()));
}

// An item count as the monitor's 16-bit field holds it.
inline qint16 monitor_count(qint64 count) {
    return static_cast<qint16>(std::clamp<qint64>(count, 0, std::numeric_limits<qint16>::max()));
}

// The time of day in whole seconds, rounded, as compute_rate takes it.
inline qint32 whole_seconds_now(Clock& clock) {
    return static_cast<qint32>(std::lround(clock.seconds_since_midnight()));
}

} // namespace korinte
