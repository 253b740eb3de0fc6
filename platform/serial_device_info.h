#pragma once

// What the operating system tells about a serial device file. Each function has one
// implementation per platform: serial_device_info_posix.cpp (Linux and other POSIX systems) and
// serial_device_info_win.cpp (Windows); each file compiles only on its own platform.

#include "services/serial_port.h"

#include <QSerialPort>
#include <QString>
#include <QStringList>

namespace korinte {

// Whether the device file is the slave end of a pseudo-terminal (which refuses some line
// settings that a real port accepts).
bool is_pseudo_terminal(const QString& path);

// Why the device file did not open after QSerialPort reported `error`: missing, held by another
// program (with the process a lock file names, if any), or not ours to open. Leaves the cause
// Unknown when the system gives no better reason.
void explain_open_failure(OpenResult& result, QSerialPort::SerialPortError error,
                          const QString& path);

// Whether a device file is a serial port that exists: a UART node (/dev/ttyS<n>) only when the
// system lists it among its serial ports (`listed`, the system locations QSerialPortInfo
// reports; Linux creates ttyS nodes whether or not a UART is behind them); every other file as
// far as this check goes (opening it tells).
bool serial_device_present(const QString& path, const QStringList& listed);
// The same against the system's own list (QSerialPortInfo::availablePorts).
bool serial_device_present(const QString& path);

// The lock file QSerialPort keeps for an open device (`LCK..name` in the first usable lock
// folder). Empty where ports are not locked by file.
QString serial_lock_file_path(const QString& path);

} // namespace korinte
