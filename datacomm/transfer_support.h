#pragma once

#include <QString>
#include <QtGlobal>

namespace korinte {

class SerialChannel;

// Transfer modes of update_monitor.
namespace monitor_mode {
inline constexpr qint16 kSendStart = 0;
inline constexpr qint16 kSendProgress = 1;
inline constexpr qint16 kSendEnd = 2;
inline constexpr qint16 kReceiveStart = 3;
inline constexpr qint16 kReceiveProgress = 4;
inline constexpr qint16 kReceiveEnd = 5;
} // namespace monitor_mode

// The start of every data transfer: no error yet, the port opened afresh with the flow control
// given (0 none, 1 XON/XOFF), the link flags cleared. False when the port would not open
// (init_port has said why).
bool open_for_transfer(SerialChannel& channel, qint16 flow_control, QString* error);

// The time of day in whole seconds, rounded, as the transfer rate is computed from.
qint32 whole_seconds_now(SerialChannel& channel);

// A byte count as the monitor's 32-bit field holds it.
qint32 monitor_bytes(qint64 bytes);

// The records a receive has delivered are its lines less the two header lines, never below 0.
// The monitor adds up the increments it is given, so this hands out the difference to the count
// shown so far.
class RecordCount {
public:
    qint32 increment_for(qint32 lines);

private:
    qint32 shown_ = 0;
};

} // namespace korinte
