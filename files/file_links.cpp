/*
 * Gives a file a second name and reads the numbers by which two names can be recognised as one
 * file. Linking is tried first; the fallback copy gets its mode bits while still a part file, so
 * the final name appears with contents and permissions complete.
 */
#include "files/file_links.h"

#include "files/replace_file.h"
#include "files/staged_file.h"

#include <QFile>
#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <QDir>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korinte {

namespace {

bool hard_link(const QString& from, const QString& to) {
#if defined(Q_OS_WIN)
    return ::CreateHardLinkW(QDir::toNativeSeparators(to).toStdWString().c_str(),
                             QDir::toNativeSeparators(from).toStdWString().c_str(), nullptr);
#else
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

} // namespace

bool link_or_copy(const QString& from, const QString& to, QString* error) {
    // A hard link cannot be made under an existing name, so the name is freed first; from must
    // therefore be a different path.
    QFile::remove(to);
    if (hard_link(from, to))
        return true;
    const QString part = part_path_of(to);
    // QFile::copy refuses an existing destination, so a part left by an earlier run has to go.
    QFile::remove(part);
    QFile source(from);
    if (!source.copy(part)) {
        if (error)
            *error = source.errorString();
        QFile::remove(part);
        return false;
    }
    if (!copy_mode_bits(from, part, error) || !replace_file(part, to, error)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

std::optional<FileIdentity> file_identity(const QString& path) {
#if defined(Q_OS_WIN)
    // Access 0 asks for attributes only; the backup flag lets folders be opened, and the reparse
    // flag opens a link itself.
    const HANDLE file = ::CreateFileW(
        QDir::toNativeSeparators(path).toStdWString().c_str(), 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!read)
        return std::nullopt;
    FileIdentity identity;
    identity.device = info.dwVolumeSerialNumber;
    // Widened before the shift, as a 32-bit value cannot move by 32: high 1 and low 2 give
    // 4294967298.
    identity.node = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.links = info.nNumberOfLinks;
    return identity;
#else
    struct stat here {};
    if (::lstat(QFile::encodeName(path).constData(), &here) != 0)
        return std::nullopt;
    FileIdentity identity;
    identity.device = static_cast<quint64>(here.st_dev);
    identity.node = static_cast<quint64>(here.st_ino);
    identity.links = static_cast<qint64>(here.st_nlink);
    return identity;
#endif
}

} // namespace korinte
