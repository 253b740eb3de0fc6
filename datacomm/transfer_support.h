#pragma once

#include <QString>
#include <QtGlobal>

namespace korinte {

class SerialChannel;

// The start of every data transfer: no error yet, the port opened afresh with the flow control
// given (0 none, 1 XON/XOFF), the link flags cleared. False when the port would not open
// (init_port has said why).
bool open_for_transfer(SerialChannel& channel, qint16 flow_control, QString* error);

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
