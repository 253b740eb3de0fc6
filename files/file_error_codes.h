#pragma once

#include <QFileDevice>
#include <QString>
#include <QtGlobal>

namespace korinte {

// The file error numbers the bench's commands tell apart. Everything the platform reports is
// mapped onto these in one place, file_error_code().
namespace file_error {
inline constexpr int kNone = 0;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIo = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kBadFileName = 64;
inline constexpr int kPathAccess = 75;
} // namespace file_error

// The number for a failed file operation of the platform.
int file_error_code(QFileDevice::FileError error);

// A PC file about to be sent: its size, or why it cannot be sent. A path that is not an
// absolute path of this system (a device listing line, say) is a bad file name, so it is never
// looked up relative to the current folder.
struct SendFileCheck {
    int code = file_error::kNone;
    qint64 size = 0;
    QString cause; // the platform's reason when code is neither none, not found nor bad name
};
SendFileCheck check_file_to_send(const QString& path);

// Whether an arriving file can be stored at path, tested the way it will be written and without
// harming a file already there: beside an existing file a hidden stand-in is created and removed
// again (the folder must take a new file to replace it); where none exists the file itself is
// created and removed. A folder of that name is a path error. Gives kNone or the failure's number,
// and the platform's reason in cause when one is given. Never opens an earlier file or follows a
// symbolic link.
int check_writable(const QString& path, QString* cause = nullptr);

} // namespace korinte
