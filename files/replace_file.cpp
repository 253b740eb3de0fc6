/*
 * Renames one file over another and copies permissions, with separate system calls for Windows and
 * for other platforms. Failing calls lead to one helper that turns the system's error into text.
 * To keep an earlier file's permissions, copy them to the new file before replacing, since the
 * earlier one is gone afterwards.
 */
#include "files/replace_file.h"

#include <QFile>
#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <QDir>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#endif

namespace korinte {

namespace {

// Must follow the failing call directly, since a later system call may overwrite the error it
// reads.
bool failed(QString* error) {
    if (error)
        *error = last_system_error();
    return false;
}

#if defined(Q_OS_WIN)
std::wstring native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}
#endif

} // namespace

QString last_system_error() {
#if defined(Q_OS_WIN)
    return qt_error_string(static_cast<int>(::GetLastError()));
#else
    return QString::fromLocal8Bit(std::strerror(errno));
#endif
}

bool replace_file(const QString& from, const QString& to, QString* error) {
#if defined(Q_OS_WIN)
    // rename() on Windows refuses an existing target; this replaces it as rename() does elsewhere.
    if (!::MoveFileExW(native(from).c_str(), native(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failed(error);
#else
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return failed(error);
#endif
    return true;
}

bool copy_mode_bits(const QString& from, const QString& to, QString* error) {
#if defined(Q_OS_WIN)
    // Windows keeps only the read-only attribute of what the mode bits say.
    const DWORD attributes = ::GetFileAttributesW(native(from).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return failed(error);
    const DWORD target = ::GetFileAttributesW(native(to).c_str());
    if (target == INVALID_FILE_ATTRIBUTES)
        return failed(error);
    // Only the read-only bit is taken over: target 0x20 with source 0x21 gives 0x21, and target
    // 0x21 with source 0x20 gives 0x20.
    const DWORD wanted =
        (target & ~DWORD(FILE_ATTRIBUTE_READONLY)) | (attributes & DWORD(FILE_ATTRIBUTE_READONLY));
    if (wanted != target && !::SetFileAttributesW(native(to).c_str(), wanted))
        return failed(error);
#else
    struct stat mode {};
    // st_mode also holds the file type; the mask keeps the permission, set-id and sticky bits, so
    // 0100644 becomes 0644.
    if (::stat(QFile::encodeName(from).constData(), &mode) != 0 ||
        ::chmod(QFile::encodeName(to).constData(), mode.st_mode & 07777) != 0)
        return failed(error);
#endif
    return true;
}

} // namespace korinte
