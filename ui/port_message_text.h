#pragma once

#include "services/serial_port.h"

#include <QString>

namespace korinte {

// The message init_port shows for a port that did not open: the fixed text for a missing or busy
// port (or the error number), then the device file the port number led to and why it failed,
// with the fix where there is one.
QString init_port_message(int port_number, const OpenResult& result);

// Why the device did not open, in one or two lines ("" when nothing is known).
QString open_failure_cause(const OpenResult& result);

} // namespace korinte
