#pragma once

#include "backup/manifest.h"
#include "pclink/listed_file.h"

#include <QDateTime>
#include <optional>

namespace korinte {

// The newest date in a backup's listings (every row that names a file), by the device's clock;
// nullopt when no row carries a date that reads.
std::optional<QDateTime> newest_listed_date(const Manifest& manifest);

// Whether a file listed now is the file an earlier backup recorded in row, so its earlier copy
// may stand in for it: the same listed size and date, and that date strictly older than the
// newest date of the earlier listings. The listing's date goes to the minute: a file carrying the
// newest date may have changed within that minute after it was listed, so it counts as changed.
// Only the device's dates are compared, never the PC's clock, which may be hours apart. Whether
// the earlier copy is still whole is the caller's check.
bool unchanged_since(const ListedFile& now, const ManifestEntry& row,
                     const std::optional<QDateTime>& newest_earlier);

} // namespace korinte
