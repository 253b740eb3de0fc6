#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/serial_device_info.h"

#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace korinte {

namespace {

// Where QSerialPort looks for a folder to keep its lock files, in its order.
QStringList lock_folders() {
    return {QStringLiteral("/var/lock"),
            QStringLiteral("/etc/locks"),
            QStringLiteral("/var/spool/locks"),
            QStringLiteral("/var/spool/uucp"),
            QStringLiteral("/tmp"),
            QStringLiteral("/var/tmp"),
            QStringLiteral("/var/lock/lockdev"),
            QStringLiteral("/run/lock"),
            QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
}

bool process_exists(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

bool is_pseudo_terminal(const QString& path) {
    // Linux numbers the slave ends of pseudo-terminals with majors 136 to 143.
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    const unsigned int device_major = major(info.st_rdev);
    return device_major >= 136 && device_major <= 143;
}

namespace {

bool is_uart_node(const QString& path) {
    static const QRegularExpression uart(QStringLiteral("^/dev/ttyS[0-9]+$"));
    return uart.match(path).hasMatch();
}

} // namespace

bool serial_device_present(const QString& path, const QStringList& listed) {
    return !is_uart_node(path) || listed.contains(path);
}

bool serial_device_present(const QString& path) {
    if (!is_uart_node(path))
        return true;
    QStringList listed;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        listed << info.systemLocation();
    return serial_device_present(path, listed);
}

QString serial_lock_file_path(const QString& path) {
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const QString& folder : lock_folders()) {
        const QFileInfo info(folder);
        if (!folder.isEmpty() && info.isReadable() && info.isWritable())
            return folder + QStringLiteral("/LCK..") + name;
    }
    return {};
}

void explain_open_failure(OpenResult& result, QSerialPort::SerialPortError error,
                          const QString& path) {
    result.device = path;
    const QByteArray native = path.toLocal8Bit();
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            result.cause = OpenResult::Cause::Missing;
        else if (errno == EACCES)
            result.cause = OpenResult::Cause::NoPermission;
        return;
    }
    if (::access(native.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        result.cause = OpenResult::Cause::NoPermission;
        return;
    }
    const QString lock_path = serial_lock_file_path(path);
    if (!lock_path.isEmpty() && QFileInfo::exists(lock_path)) {
        QLockFile lock(lock_path);
        qint64 pid = 0;
        QString host;
        QString program;
        if (lock.getLockInfo(&pid, &host, &program) && process_exists(pid)) {
            result.cause = OpenResult::Cause::Busy;
            result.holder_pid = pid;
            result.holder_name = program;
            return;
        }
    }
    // Open for exclusive use (TIOCEXCL) by a program that keeps no lock file, or busy in the
    // driver: QSerialPort reports both as a permission error.
    if (error == QSerialPort::PermissionError)
        result.cause = OpenResult::Cause::Busy;
}

} // namespace korinte

#endif // !Q_OS_WIN
