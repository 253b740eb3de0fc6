#pragma once

#include "link/failure.h"

#include <QString>

namespace korinte {

// Why the device side of one file's transfer failed, as a manifest row and a message say it;
// empty for a cause the device side does not tell (a PC file, the port, nothing recorded).
QString device_cause_text(FailureCause cause);

} // namespace korinte
