#include "platform/line_time.h"

#include <algorithm>
#include <cmath>

namespace korinte {

void LineTime::set_line(const LineSettings& settings) {
    byte_us_ = settings.baud > 0 ? bits_per_byte(settings) * 1e6 / settings.baud : 0.0;
    reset();
}

void LineTime::written(qint64 bytes, qint64 now_us) {
    if (bytes <= 0)
        return;
    // On an idle line the first byte starts now; otherwise it follows the last one queued.
    const double start = std::max(free_at_us_, static_cast<double>(now_us));
    free_at_us_ = start + byte_us_ * static_cast<double>(bytes);
}

qint64 LineTime::us_left(qint64 now_us) const {
    const double left = free_at_us_ - static_cast<double>(now_us);
    return left > 0 ? static_cast<qint64>(std::ceil(left)) : 0;
}

} // namespace korinte
