#pragma once

#include "services/serial_port.h"

#include <QtGlobal>

namespace korinte {

// When the last byte written will have crossed the line at its nominal speed and framing. A
// byte cannot leave faster than that, whatever the driver or an adapter's own buffer reports,
// so this is the least time a send takes on the wire.
class LineTime {
public:
    void set_line(const LineSettings& settings);
    // bytes were handed over at now_us (microseconds of one steady clock).
    void written(qint64 bytes, qint64 now_us);
    qint64 us_left(qint64 now_us) const;
    double byte_us() const { return byte_us_; }
    void reset() { free_at_us_ = 0; }

private:
    double byte_us_ = 0;
    double free_at_us_ = 0;
};

} // namespace korinte
