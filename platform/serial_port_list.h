#pragma once

#include "services/port_setup.h"

#include <QList>

namespace korinte {

// The machine's serial ports (QSerialPortInfo), each with its by-id name when one leads to it.
QList<SerialPortEntry> system_serial_ports();

} // namespace korinte
