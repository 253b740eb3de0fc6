/*
 * Converts a serial line's speed and parity between text, a DeviceLine and termios settings, and
 * sets up a real port's descriptor. One table pairs baud numbers with termios codes; parsing,
 * reading back and opening all search it, so a speed added there is known to all three. Calls that
 * can fail give an empty optional, or -1 or false with the system's errno text in the caller's
 * optional error string.
 */
#include "sim/program/device_line.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace korinte::sim {

namespace {

struct Speed {
    qint32 baud;
    speed_t code;
};
constexpr Speed kSpeeds[] = {{300, B300},     {600, B600},      {1200, B1200},   {2400, B2400},
                             {4800, B4800},   {9600, B9600},    {19200, B19200}, {38400, B38400},
                             {57600, B57600}, {115200, B115200}};

QString os_error() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

std::optional<DeviceLine> parse_device_line(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d+)(?::8([no])1)?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed().toLower());
    if (!m.hasMatch())
        return std::nullopt;
    // Digits too large for an int convert to 0, which no table entry has, so they end in nullopt
    // like an unlisted speed.
    const qint32 baud = m.captured(1).toInt();
    for (const Speed& speed : kSpeeds)
        if (speed.baud == baud)
            return DeviceLine{baud, m.captured(2) == QLatin1String("o")};
    return std::nullopt;
}

QString device_line_text(const DeviceLine& line) {
    return QStringLiteral("%1 bit/s %2").arg(line.baud).arg(line.odd_parity ? "8O1" : "8N1");
}

std::optional<DeviceLine> line_seen(int fd) {
    termios t{};
    if (fd < 0 || tcgetattr(fd, &t) != 0)
        return std::nullopt;
    const speed_t code = cfgetospeed(&t);
    for (const Speed& speed : kSpeeds)
        if (speed.code == code)
            return DeviceLine{speed.baud, (t.c_cflag & PARODD) != 0};
    // A speed outside the table becomes baud 0, which equals no line that parse_device_line can
    // return.
    return DeviceLine{0, (t.c_cflag & PARODD) != 0};
}

int open_serial_line(const QString& path, const DeviceLine& line, QString* error) {
    const auto fail = [error](const QString& what) {
        if (error)
            *error = what + QStringLiteral(": ") + os_error();
        return -1;
    };
    const int fd =
        ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("cannot open %1").arg(path));
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        // close() may change errno, and fail() reads it only afterwards.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail(QStringLiteral("%1 is not a serial port").arg(path));
    }
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    // cfmakeraw leaves stop bits and hardware flow control as the port's last user set them, so
    // they are cleared here.
    t.c_cflag &= ~(CSTOPB | PARENB | PARODD | CRTSCTS);
    if (line.odd_parity)
        t.c_cflag |= PARENB | PARODD;
    // A baud that the table lacks opens at 9600.
    speed_t code = B9600;
    for (const Speed& speed : kSpeeds)
        if (speed.baud == line.baud)
            code = speed.code;
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail(QStringLiteral("cannot set %1 on %2").arg(device_line_text(line), path));
    }
    return fd;
}

bool set_modem_lines(int fd, bool up, QString* error) {
    int bits = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd, up ? TIOCMBIS : TIOCMBIC, &bits) == 0)
        return true;
    if (error)
        *error = os_error();
    return false;
}

} // namespace korinte::sim
