#include "files/file_error_codes.h"

#include "files/incoming_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace korinte {

int file_error_code(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::NoError:
        return file_error::kNone;
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return file_error::kPathAccess;
    case QFileDevice::ResourceError:
        return file_error::kDiskFull;
    default:
        return file_error::kDeviceIo;
    }
}

SendFileCheck check_file_to_send(const QString& path) {
    SendFileCheck check;
    if (path.isEmpty() || path.contains(QChar(0)) || !QFileInfo(path).isAbsolute()) {
        check.code = file_error::kBadFileName;
        return check;
    }
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        check.code = file_error::kFileNotFound;
        return check;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        check.code = file_error_code(file.error());
        check.cause = file.errorString();
        return check;
    }
    check.size = file.size();
    return check;
}

int check_writable(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return file_error::kPathAccess; // a folder of that name is never replaced by a file
    if (info.exists() || info.isSymLink()) {
        // The upload writes a hidden file beside the earlier one and renames it over it: the
        // folder must take a new file, whether or not the earlier file could be written.
        QTemporaryFile probe(IncomingFile::stand_in_template(path));
        if (!probe.open())
            return file_error_code(probe.error());
        probe.close();
        if (!probe.remove())
            return file_error_code(probe.error());
        return file_error::kNone;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file_error_code(file.error());
    file.close();
    if (!file.remove())
        return file_error_code(file.error());
    return file_error::kNone;
}

} // namespace korinte
