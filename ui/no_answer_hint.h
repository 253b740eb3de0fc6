#pragma once

#include "services/port_setup.h"
#include "settings/settings.h"

#include <QString>

namespace korinte {

// The window's line after "the device did not answer": the device's mode, the cable, and the
// connection, port and speed the environment panel has set, each named, and the doctor. When
// machine_uart names a device, COMn has no link of its own and opens this machine's serial port
// there, which the line says as well.
QString no_answer_hint(const Settings& settings, const QString& machine_uart = {});

// The machine's serial port (/dev/ttySn) that COMn opens for want of a link of its own, or "".
QString unlinked_machine_uart(int port_number, const PortSetup& setup);

} // namespace korinte
