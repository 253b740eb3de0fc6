/*
 * Holds the device's end of a pseudo-terminal, with non-blocking reads and buffered writes, and
 * manages the symbolic link that names the terminal. Output joins a pending buffer that is written
 * as far as the terminal takes it; the owner calls flush() again when there is room. The line's
 * rate is read back from the terminal settings. The link functions work on paths alone and share
 * no state with the terminal.
 */
#include "sim/program/pty_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace korinte::sim {

namespace {

QString os_error(const char* what) {
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

qint32 baud_of(speed_t speed) {
    switch (speed) {
    case B300:
        return 300;
    case B600:
        return 600;
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        // Speeds not listed give 0, which the host treats as an unpaced line.
        return 0;
    }
}

} // namespace

bool PtyLine::open(QString* error) {
    // Lets the same object be opened again after a drop without leaking the earlier descriptors.
    close();
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    // The slave side can be opened only after grantpt and unlockpt have succeeded on the master.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        // The message is built before close(), which may change errno.
        if (error)
            *error = os_error("posix_openpt");
        close();
        return false;
    }
    const char* name = ptsname(master_);
    if (!name) {
        if (error)
            *error = os_error("ptsname");
        close();
        return false;
    }
    // ptsname returns a static buffer that a later call may overwrite, so the name is copied.
    slave_path_ = QString::fromLocal8Bit(name);
    // The slave side is held open as well. On Linux, reading the master fails with EIO once the
    // last slave descriptor is closed, so the PC closing its port would otherwise look like a
    // broken line.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0) {
        if (error)
            *error = os_error("opening the terminal's slave side");
        close();
        return false;
    }
    // A raw line from the start: no echo, no line editing, 8 bits through.
    termios t{};
    if (tcgetattr(slave_, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(slave_, TCSANOW, &t);
    }
    return true;
}

void PtyLine::close() {
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    // With both at -1, a second close() does nothing, and the read and write loops end at once.
    slave_ = master_ = -1;
    pending_.clear();
}

QByteArray PtyLine::read_available() {
    QByteArray all;
    char buf[4096];
    while (master_ >= 0) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            all.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: nothing more now
    }
    return all;
}

void PtyLine::write(const QByteArray& bytes) {
    // New bytes go behind any still unsent, which keeps their order when the terminal was full.
    pending_ += bytes;
    flush();
}

void PtyLine::flush() {
    while (master_ >= 0 && !pending_.isEmpty()) {
        const ssize_t n =
            ::write(master_, pending_.constData(), static_cast<size_t>(pending_.size()));
        if (n > 0) {
            // A write may take only part of the buffer; the rest stays for the next turn.
            pending_.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // the terminal is full; the host waits until it can write again
    }
}

std::optional<LineRate> PtyLine::line_rate() const {
    termios t{};
    // On a pseudo-terminal the master reports the slave's settings.
    if (master_ < 0 || tcgetattr(master_, &t) != 0)
        return std::nullopt;
    LineRate rate;
    rate.baud = baud_of(cfgetospeed(&t));
    int data_bits = 8;
    switch (t.c_cflag & CSIZE) {
    case CS5:
        data_bits = 5;
        break;
    case CS6:
        data_bits = 6;
        break;
    case CS7:
        data_bits = 7;
        break;
    default:
        break;
    }
    // One start bit, the data bits, parity if enabled, and one or two stop bits: 8N1 gives 1 + 8 +
    // 0 + 1 = 10, and 7 data bits with parity and two stop bits give 1 + 7 + 1 + 2 = 11.
    rate.bits_per_byte =
        1 + data_bits + ((t.c_cflag & PARENB) ? 1 : 0) + ((t.c_cflag & CSTOPB) ? 2 : 1);
    return rate;
}

QString point_link(const QString& link, const QString& target) {
    const QFileInfo info(link);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot create %1").arg(info.absolutePath());
    // exists() follows links, so a link to a missing path passes and is replaced; that is how the
    // link comes back after a drop.
    if (info.exists() && !info.isSymLink())
        return QStringLiteral("%1 exists and is not a symbolic link; it is left alone").arg(link);
    // Made beside the link and renamed over it, so the port is never without a link (which would
    // make it the platform's default device) while the link changes.
    const QString fresh = link + QStringLiteral(".new");
    // A link left by an interrupted run would make symlink() fail with EEXIST.
    QFile::remove(fresh);
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(fresh).constData()) != 0)
        return QStringLiteral("cannot link %1: %2")
            .arg(link, QString::fromLocal8Bit(std::strerror(errno)));
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()) != 0) {
        // Read before the removal, which may change errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(fresh);
        return QStringLiteral("cannot replace the link %1: %2").arg(link, reason);
    }
    return {};
}

void remove_link_if_ours(const QString& link, const QString& target) {
    const QFileInfo info(link);
    // The target is compared again just before removal, so a link that now names something else
    // stays.
    if (info.isSymLink() && info.symLinkTarget() == target)
        QFile::remove(link);
}

} // namespace korinte::sim
