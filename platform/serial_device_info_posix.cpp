#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/serial_device_info.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <limits>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

namespace korinte {

// Where QSerialPort looks for a folder to keep its lock files, in its order.
QStringList serial_lock_folders() {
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

namespace {

// A line of a lock file as text that may be shown: printable characters only, not too many.
QString printable(const QByteArray& line) {
    constexpr qsizetype kLongest = 64;
    QString shown;
    for (const QChar c : QString::fromUtf8(line))
        if (c.isPrint() && shown.size() < kLongest)
            shown += c;
    return shown.trimmed();
}

bool process_exists(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The names a process goes by: its command name (the system keeps 15 bytes of it), the name of
// the file it runs and the first word of its command line; none where proc does not tell.
QStringList names_of_process(qint64 pid, const QString& proc) {
    const QString base = proc + QLatin1Char('/') + QString::number(pid) + QLatin1Char('/');
    QStringList names;
    QFile comm(base + QStringLiteral("comm"));
    if (comm.open(QIODevice::ReadOnly))
        names << printable(comm.readLine(256));
    const QString exe = QFileInfo(base + QStringLiteral("exe")).symLinkTarget();
    if (!exe.isEmpty())
        names << QFileInfo(exe).fileName();
    QFile cmdline(base + QStringLiteral("cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray first = cmdline.read(4096).split('\0').value(0);
        if (!first.isEmpty())
            names << QFileInfo(printable(first)).fileName();
    }
    names.removeAll(QString());
    return names;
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

std::optional<int> serial_device_loss(qintptr descriptor, const QString& path, int error_number) {
    if (error_number == EIO || error_number == ENXIO || error_number == ENODEV)
        return error_number;
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0) {
        const int looked_up = errno;
        if (looked_up == ENOENT || looked_up == ENOTDIR)
            return looked_up;
    }
    // A hung-up terminal (the adapter unplugged, a pseudo-terminal's far end closed) reads as
    // end of file with no error number of its own; poll tells.
    pollfd fd{static_cast<int>(descriptor), 0, 0};
    if (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        return 0;
    return std::nullopt;
}

bool serial_device_lost(qintptr descriptor, const QString& path, int error_number) {
    return serial_device_loss(descriptor, path, error_number).has_value();
}

namespace {

std::optional<qint64> process_number(const QByteArray& line) {
    const QByteArray digits = line.trimmed();
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    // Ten digits reach past pid_t: such a number names no process this system can have.
    const qint64 pid = digits.toLongLong();
    const bool in_range = pid > 0 && pid <= std::numeric_limits<pid_t>::max();
    return in_range ? std::optional<qint64>(pid) : std::nullopt;
}

} // namespace

std::optional<LockHolder> parse_lock_file(const QByteArray& text, const QString& this_host) {
    const QList<QByteArray> lines = text.split('\n');
    const std::optional<qint64> pid = process_number(lines.value(0));
    if (!pid)
        return std::nullopt;
    LockHolder holder;
    holder.pid = *pid;
    holder.program = printable(lines.value(1));
    holder.host = printable(lines.value(2));
    if (!holder.host.isEmpty() && holder.host != this_host)
        holder.pid = 0;
    return holder;
}

bool lock_holder_alive(const LockHolder& holder, const QString& proc) {
    if (!process_exists(holder.pid))
        return false;
    if (holder.program.isEmpty())
        return true;
    const QStringList names = names_of_process(holder.pid, proc);
    if (names.isEmpty())
        return true; // nothing tells what it runs: alive is all that is known
    constexpr qsizetype kCommandNameBytes = 15;
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return name == holder.program ||
               (name.size() == kCommandNameBytes && holder.program.startsWith(name));
    });
}

std::optional<LockHolder> live_lock_holder(const QString& lock_path) {
    if (lock_path.isEmpty())
        return std::nullopt;
    QFile file(lock_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<LockHolder> holder = parse_lock_file(file.read(4096));
    if (!holder)
        return std::nullopt;
    if (holder->pid == 0)
        return holder; // another host's: alive as far as anyone here can tell
    if (!lock_holder_alive(*holder))
        return std::nullopt;
    return holder;
}

QString serial_lock_file_path(const QString& path, const QString& lock_folder) {
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (!lock_folder.isEmpty())
        return lock_folder + QStringLiteral("/LCK..") + name;
    for (const QString& folder : serial_lock_folders()) {
        const QFileInfo info(folder);
        if (!folder.isEmpty() && info.isReadable() && info.isWritable())
            return folder + QStringLiteral("/LCK..") + name;
    }
    return {};
}

namespace {

bool is_terminal(const QByteArray& native) {
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return true; // not known: claim nothing
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

DeviceNodeAccess node_access(const struct stat& info) {
    DeviceNodeAccess access;
    access.mode = static_cast<int>(info.st_mode & 07777);
    access.group_id = info.st_gid;
    if (const passwd* owner = ::getpwuid(info.st_uid))
        access.owner = QString::fromLocal8Bit(owner->pw_name);
    else
        access.owner = QString::number(info.st_uid);
    if (const group* node_group = ::getgrgid(info.st_gid))
        access.group = QString::fromLocal8Bit(node_group->gr_name);
    else
        access.group = QString::number(info.st_gid);
    // The system's list, not this process's: a user added to the group who has not logged in
    // again is in the one and not the other.
    if (const passwd* user = ::getpwuid(::geteuid())) {
        int count = 64;
        QList<gid_t> groups(count);
        if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
            groups.resize(count);
            ::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count);
        }
        groups.resize(std::max(0, count));
        access.user_in_group = groups.contains(info.st_gid);
    }
    return access;
}

} // namespace

void explain_open_failure(OpenResult& result, QSerialPort::SerialPortError error,
                          const QString& path, const QString& lock_path) {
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
        result.access = node_access(info);
        return;
    }
    const bool may_be_no_tty =
        error != QSerialPort::PermissionError && error != QSerialPort::DeviceNotFoundError;
    if (!S_ISCHR(info.st_mode) || (may_be_no_tty && !is_terminal(native))) {
        // A file or a device that is no terminal takes no line settings (ENOTTY).
        result.cause = OpenResult::Cause::NotSerial;
        return;
    }
    if (const std::optional<LockHolder> holder = live_lock_holder(lock_path)) {
        result.cause = OpenResult::Cause::Busy;
        result.holder_pid = holder->pid;
        result.holder_name = holder->program;
        return;
    }
    // Open for exclusive use (TIOCEXCL) by a program that keeps no lock file, or busy in the
    // driver: QSerialPort reports both as a permission error.
    if (error == QSerialPort::PermissionError)
        result.cause = OpenResult::Cause::Busy;
}

} // namespace korinte

#endif // !Q_OS_WIN
