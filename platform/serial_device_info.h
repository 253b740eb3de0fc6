#pragma once

// What the operating system tells about a serial device file. Each function has one
// implementation per platform: serial_device_info_posix.cpp (Linux and other POSIX systems) and
// serial_device_info_win.cpp (Windows); each file compiles only on its own platform.

#include "services/serial_port.h"

#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <optional>

namespace korinte {

// Whether the device file is the slave end of a pseudo-terminal (which refuses some line
// settings that a real port accepts).
bool is_pseudo_terminal(const QString& path);

// Why the device file did not open after QSerialPort reported `error`: missing, held by another
// program (with the live process the lock file at lock_path names, if any), or not ours to open.
// Leaves the cause Unknown when the system gives no better reason.
void explain_open_failure(OpenResult& result, QSerialPort::SerialPortError error,
                          const QString& path, const QString& lock_path);

// Who a serial lock file names. Other users may write the lock folder, so every field is outside
// input: the program name has lost its control characters.
struct LockHolder {
    qint64 pid = 0;  // 0 when the lock is another host's: its process number means nothing here
    QString program; // empty when the lock does not say
    QString host;    // empty when the lock does not say
};
// Reads both formats: QSerialPort's (process number, program and host, a line each) and the
// UUCP one other serial programs write (the process number as ten ASCII characters and a
// newline). nullopt when the text is neither.
std::optional<LockHolder> parse_lock_file(const QByteArray& text,
                                          const QString& this_host = QSysInfo::machineHostName());
// Whether the process a lock of this host names still holds it: alive, and, when the lock
// records a program, running that program by one of its names (its command name, the file it
// runs, the first word of its command line). A number the system has since given to another
// program is a stale lock. Where proc tells nothing of the process, being alive is enough.
bool lock_holder_alive(const LockHolder& holder, const QString& proc = QStringLiteral("/proc"));
// The holder of the lock file at lock_path while it holds it (or on another host, where that
// cannot be told); nullopt when there is no lock, it names no process, or its process is gone
// or runs another program.
std::optional<LockHolder> live_lock_holder(const QString& lock_path);
// The folders serial lock files lie in, in the order they are looked in; opening a port and
// doctor read the same.
QStringList serial_lock_folders();

// Whether a device file is a serial port that exists: a UART node (/dev/ttyS<n>) only when the
// system lists it among its serial ports (`listed`, the system locations QSerialPortInfo
// reports; Linux creates ttyS nodes whether or not a UART is behind them); every other file as
// far as this check goes (opening it tells).
bool serial_device_present(const QString& path, const QStringList& listed);
// The same against the system's own list (QSerialPortInfo::availablePorts).
bool serial_device_present(const QString& path);

// Whether the device behind an open port has gone, after QSerialPort reported a resource or read
// error whose system error number was error_number: the system says so (EIO, ENXIO, ENODEV), the
// device file has vanished, or the descriptor reports a hang-up. Output held back (EAGAIN while
// the far end's XOFF or the driver holds it) leaves the device where it was.
bool serial_device_lost(qintptr descriptor, const QString& path, int error_number);
// The same, with the error number that tells why: error_number itself when it is EIO, ENXIO or
// ENODEV, the failed look-up's (ENOENT) when the device file has vanished, 0 for a hang-up that
// has none; nullopt while the device is still there.
std::optional<int> serial_device_loss(qintptr descriptor, const QString& path, int error_number);

// The lock file QSerialPort keeps for an open device (`LCK..name` in the first usable lock
// folder, or in folder when one is given). Empty where ports are not locked by file.
QString serial_lock_file_path(const QString& path, const QString& folder = {});

} // namespace korinte
