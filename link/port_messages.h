#pragma once

#include "services/serial_port.h"

#include <QString>

namespace korinte {

// What a port that did not open tells about its device file; each front end words it.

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
