#include "link/port_messages.h"

namespace korinte {

// The group needs both read and write: mode 0640 fails the 060 test and gives kNoGroupHelps, while
// 0660 with a non-root group gives kJoinGroup or, when user_in_group is set, kLogInAgain.
PermissionHint permission_hint(const DeviceNodeAccess& access) {
    if (!access.known())
        return PermissionHint::kNotKnown;
    // The root group is no group to join for a port.
    const bool group_may_use = (access.mode & 060) == 060 && access.group_id != 0;
    if (!group_may_use)
        return PermissionHint::kNoGroupHelps;
    return access.user_in_group ? PermissionHint::kLogInAgain : PermissionHint::kJoinGroup;
}

QString node_access_text(const DeviceNodeAccess& access) {
    // Width 4, base 8, filled with zeros: a mode of 432 decimal prints as 0660.
    return access.owner + QLatin1Char(':') + access.group + QLatin1Char(' ') +
           QStringLiteral("%1").arg(access.mode, 4, 8, QLatin1Char('0'));
}

} // namespace korinte
