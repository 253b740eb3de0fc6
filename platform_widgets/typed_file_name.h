#pragma once

#include <QString>

namespace korinte {

// The file a name typed into the file dialog stands for: a name that exists is taken as typed,
// also one without a dot (common on Linux); only a name without a suffix that does not exist
// gets the default suffix. An empty suffix adds nothing.
QString with_default_suffix(const QString& path, const QString& suffix);

} // namespace korinte
