#include "datacomm/transfer_support.h"

#include "link/serial_channel.h"

#include <algorithm>

namespace korinte {

bool open_for_transfer(SerialChannel& channel, qint16 flow_control, QString* error) {
    if (error != nullptr)
        error->clear();
    if (!channel.init_port(flow_control))
        return false;
    channel.reset_link_flags();
    return true;
}

qint32 RecordCount::increment_for(qint32 lines) {
    const qint32 records = std::max(0, lines - 2);
    const qint32 increment = records - shown_;
    shown_ = records;
    return increment;
}

} // namespace korinte
