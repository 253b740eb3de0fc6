/*
 * Finds the newest date in an earlier backup's rows, which then serves as the cut-off when a file
 * listed now is compared with its old row.
 */
#include "backup/unchanged_rule.h"

#include "pclink/listed_file.h"

namespace korinte {

std::optional<QDateTime> newest_listed_date(const Manifest& manifest) {
    std::optional<QDateTime> newest;
    for (const ManifestEntry& entry : manifest.entries) {
        if (entry.device_name.isEmpty())
            continue;
        const std::optional<QDateTime> at = listed_date_time(entry.listed_date);
        if (at && (!newest || *at > *newest))
            newest = at;
    }
    return newest;
}

bool unchanged_since(const ListedFile& now, const ManifestEntry& row,
                     const std::optional<QDateTime>& newest_earlier) {
    if (now.device_name != row.device_name || now.size < 0 || now.size != row.listed_size ||
        now.date != row.listed_date)
        return false;
    // A date that doesn't read, or no newest date at all, gives false, so the file counts as
    // changed.
    const std::optional<QDateTime> at = listed_date_time(now.date);
    return at && newest_earlier && *at < *newest_earlier;
}

} // namespace korinte
