#pragma once

#include <QtGlobal>

namespace korinte {

// Transfer monitor progress: modes 0/1/2 start, progress and end of a send, 3/4/5 of a receive.
class MonitorView {
public:
    virtual ~MonitorView() = default;
    // In modes 1 and 4, bytes is added to the done bytes and comes back holding the new total.
    virtual void update_monitor(qint16 mode, qint32& bytes, qint32 total_bytes, qint32 count,
                                qint16 total_count) = 0;
    virtual void compute_rate(qint32 start_seconds, qint32 end_seconds, qint32 bytes) = 0;
};

} // namespace korinte
