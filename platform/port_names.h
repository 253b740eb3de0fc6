#pragma once

#include <QString>

namespace korinte {

// The device file behind COMn. `<settings folder>/dosdevices/comN` (lower case) names it when that
// link exists, resolved to its canonical path so that the lock file is the same whichever name
// reaches the device. A link whose target is missing gives the target, so the open fails as
// "missing". Without a link COM1-4 are /dev/ttyS0-3 and COM5-8 /dev/ttyUSB0-3; any other number
// gives a path under dosdevices that does not exist. On Windows COMn is the system's own "COMn".
QString serial_device_path(int port_number, const QString& settings_folder);

// The link that may name COMn's device: `<settings folder>/dosdevices/comN`.
QString dosdevices_link_path(int port_number, const QString& settings_folder);

// What COMn's link names: its target, or "" when there is no link (COMn then opens the default
// device of serial_device_path).
QString com_port_link_target(int port_number, const QString& settings_folder);

// Points COMn's link at target (replacing an earlier link), or removes it. False with the cause
// in *error when the link cannot be written or removed.
bool assign_com_port(int port_number, const QString& settings_folder, const QString& target,
                     QString* error);
bool unassign_com_port(int port_number, const QString& settings_folder, QString* error);

} // namespace korinte
