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

QString serial_lock_file_path(const QString&) {
    return {}; // Windows locks an open port itself; there is no lock file.
}

void explain_open_failure(OpenResult& result, QSerialPort::SerialPortError error,
                          const QString& path) {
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
