/*
 * Takes the time of day from the local wall clock and waits from std::chrono's steady clock,
 * keeping no state between calls.
 */
#include "platform/system_clock.h"

#include <QTime>
#include <chrono>

namespace korinte {

double SystemClock::seconds_since_midnight() {
    // Dividing by 1000.0 keeps the milliseconds as a fraction: 1500 ms after midnight gives 1.5.
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

qint64 SystemClock::monotonic_ms() {
    const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

} // namespace korinte
