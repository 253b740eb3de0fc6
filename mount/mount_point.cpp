/*
 * Asks one question after another about a folder and returns the first obstacle in words for the
 * user, or an empty string.
 */
#include "mount/mount_point.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace korinte::mount {

QString mount_point_problem(const QString& path) {
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // stat() gives ENOTCONN on a FUSE mount whose process has died; the system's own wording
        // would not tell the user how to clear it.
        if (errno == ENOTCONN)
            return QStringLiteral("a mount that has lost its program is there; "
                                  "unmount it with fusermount3 -u first");
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("not a folder");
    const QDir dir(path);
    if (!dir.isReadable())
        return QStringLiteral("the folder cannot be read");
    // Hidden and system entries count too, so a folder with only a dotfile is refused.
    if (!dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
             .isEmpty())
        return QStringLiteral("the folder is not empty");
    return {};
}

} // namespace korinte::mount
