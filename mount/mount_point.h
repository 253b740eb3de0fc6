#pragma once

#include <QString>

namespace korinte::mount {

// Why path cannot take the mount: it does not exist, is not a folder, cannot be read (a mount
// left behind by a killed korinte-mount: "fusermount3 -u" it first) or is not empty. Empty
// when it can.
QString mount_point_problem(const QString& path);

} // namespace korinte::mount
