/*
 * Decides by a look at the disk and at the typed name whether to append the default suffix.
 */
#include "platform_widgets/typed_file_name.h"

#include <QFileInfo>

namespace korinte {

QString with_default_suffix(const QString& path, const QString& suffix) {
    const QFileInfo file(path);
    // The dot is looked for in the last path component only: a.b/data with suffix txt becomes
    // a.b/data.txt. A path ending in a slash has no file name and stays as it is.
    if (suffix.isEmpty() || file.exists() || file.fileName().isEmpty() ||
        file.fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

} // namespace korinte
