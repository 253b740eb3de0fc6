#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/serial_device_info.h"

namespace korinte {

bool is_pseudo_terminal(const QString&) {
    return false; // Windows has no pseudo-terminal serial devices.
}

bool serial_device_present(const QString&, const QStringList&) {
    return true; // COMn names only ports that exist; opening tells the rest.
}

bool serial_device_present(const QString&) {
    return true;
}

bool serial_device_lost(qintptr, const QString&, int) {
    return true; // QSerialPort reports a resource error on Windows only for a port that went away
}

std::optional<int> serial_device_loss(qintptr, const QString&, int error_number) {
    return error_number;
}

std::optional<LockHolder> parse_lock_file(const QByteArray&, const QString&) {
    return std::nullopt;
}

bool lock_holder_alive(const LockHolder&, const QString&) {
    return false;
}

std::optional<LockHolder> live_lock_holder(const QString&) {
    return std::nullopt;
}

QStringList serial_lock_folders() {
    return {};
}

QString serial_lock_file_path(const QString&, const QString&) {
    return {}; // Windows locks an open port itself; there is no lock file.
}

void explain_open_failure(OpenResult& result, QSerialPort::SerialPortError error,
                          const QString& path, const QString&) {
    result.device = path;
    // CreateFile answers ERROR_FILE_NOT_FOUND for a missing port and ERROR_ACCESS_DENIED for one
    // that another program holds; QSerialPort maps them to these two errors.
    if (error == QSerialPort::DeviceNotFoundError)
        result.cause = OpenResult::Cause::Missing;
    else if (error == QSerialPort::PermissionError)
        result.cause = OpenResult::Cause::Busy;
}

} // namespace korinte

#endif // Q_OS_WIN
