#include "files/file_error_codes.h"

#include <QFile>
#include <QFileInfo>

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
    QFile file(path);
    if (QFileInfo::exists(path)) {
        // Append never truncates; closing without a write leaves the file as it was.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return file_error_code(file.error());
        file.close();
        return file_error::kNone;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file_error_code(file.error());
    file.close();
    if (!file.remove())
        return file_error_code(file.error());
    return file_error::kNone;
}

} // namespace korinte
