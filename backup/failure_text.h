#pragma once

#include "link/failure.h"

#include <QString>

namespace korinte {

// Why the device side of one file's transfer failed, as a manifest row and a message say it;
// empty for a cause the device side does not tell (a PC file, the port, nothing recorded).
QString device_cause_text(FailureCause cause);

// A PC file that failed during a backup or restore, as the manifest's row for the file records
// it and the run's outcome keeps it: the whole message, its cause on a second line. Empty for a
// failure that names no file.
QString recorded_file_failure(const Failure& failure);

} // namespace korinte
