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

// What can give the user a device file they may not open.
enum class PermissionHint {
    kNotKnown,     // nothing is known about the file
    kJoinGroup,    // its group may read and write it: join that group
    kLogInAgain,   // the user is in that group already, this session not yet
    kNoGroupHelps, // no group the user could join may read and write it (root:root 0600)
};
PermissionHint permission_hint(const DeviceNodeAccess& access);

// "root:dialout 0660".
QString node_access_text(const DeviceNodeAccess& access);

} // namespace korinte
