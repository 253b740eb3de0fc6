#include "files/file_error_codes.h"

#include "files/incoming_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>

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

int check_writable(const QString& path, QString* cause) {
    const auto failed = [cause](const QFileDevice& file) {
        if (cause)
            *cause = file.errorString();
        return file_error_code(file.error());
    };
    const QFileInfo info(path);
    if (info.isDir()) {
        if (cause)
            *cause = QString::fromLocal8Bit(std::strerror(EISDIR));
        return file_error::kPathAccess; // a folder of that name is never replaced by a file
    }
    if (info.exists() || info.isSymLink()) {
        // The upload writes a hidden file beside the earlier one and renames it over it: the
        // folder must take a new file, whether or not the earlier file could be written.
        QTemporaryFile probe(IncomingFile::stand_in_template(path));
        if (!probe.open())
            return failed(probe);
        probe.close();
        if (!probe.remove())
            return failed(probe);
        return file_error::kNone;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failed(file);
    file.close();
    if (!file.remove())
        return failed(file);
    return file_error::kNone;
}

} // namespace korinte
