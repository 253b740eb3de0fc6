#include "datacomm/transfer_support.h"

#include "link/serial_channel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korinte {

bool open_for_transfer(SerialChannel& channel, qint16 flow_control, QString* error) {
    if (error != nullptr)
        error->clear();
    if (!channel.init_port(flow_control))
        return false;
    channel.reset_link_flags();
    return true;
}

qint32 whole_seconds_now(SerialChannel& channel) {
    return static_cast<qint32>(std::lround(channel.clock().seconds_since_midnight()));
}

qint32 monitor_bytes(qint64 bytes) {
    return static_cast<qint32>(std::clamp<qint64>(bytes, 0, std::numeric_limits<qint32>::max()));
}

qint32 RecordCount::increment_for(qint32 lines) {
    const qint32 records = std::max(0, lines - 2);
    const qint32 increment = records - shown_;
    shown_ = records;
    return increment;
}

} // namespace korinte
