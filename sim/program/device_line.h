#pragma once

// The line as the virtual device has it set: its speed and framing, which the PC must match to
// be understood, and its modem lines. On a pseudo-terminal the master reads what the PC set on
// its end; a real serial port is opened at the device's own settings.

#include <QString>
#include <optional>

namespace korinte::sim {

struct DeviceLine {
    qint32 baud = 9600;
    bool odd_parity = false; // 8O1 (infrared) rather than 8N1 (cable)
    bool operator==(const DeviceLine&) const = default;
};

// "2400" (the cable, 8N1) or "9600:8o1" (infrared). Nullopt for anything else.
std::optional<DeviceLine> parse_device_line(const QString& text);
QString device_line_text(const DeviceLine& line); // "2400 bit/s 8N1"

// The speed and parity set on the terminal fd. The kernel clears PARENB on a pseudo-terminal
// whatever the PC asked, but keeps PARODD, so that bit tells 8O1 from 8N1.
std::optional<DeviceLine> line_seen(int fd);

// Opens a serial device file as the device's end of a real line: raw, 8 data bits, one stop
// bit, at line's speed and parity. The descriptor, or -1 with the cause in error.
int open_serial_line(const QString& path, const DeviceLine& line, QString* error);

// Raises or drops DTR and RTS, which the PC's end of a null-modem cable reads as DSR, DCD and
// CTS. False with the cause in error where the line has no modem lines (a pseudo-terminal).
bool set_modem_lines(int fd, bool up, QString* error);

} // namespace korinte::sim
