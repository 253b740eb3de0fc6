#pragma once

// A pseudo-terminal pair for tests: the slave stands in for a serial device and is reached through
// a `dosdevices/comN` link in a temporary settings folder; the test plays the device on the master.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace korinte::testing {

class PtyPair {
public:
    PtyPair() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        const char* name = ::ptsname(master_);
        if (name != nullptr)
            slave_path_ = QString::fromLocal8Bit(name);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() { close_master(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // The far end goes away, as an unplugged adapter would.
    void close_master() {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    bool ok() const { return master_ >= 0 && !slave_path_.isEmpty(); }
    int master() const { return master_; }
    const QString& slave_path() const { return slave_path_; }

    bool write_master(const QByteArray& bytes) const {
        return ::write(master_, bytes.constData(), static_cast<size_t>(bytes.size())) ==
               bytes.size();
    }

    // Reads from the master until n bytes came or the time ran out.
    QByteArray read_master(qsizetype n, std::chrono::milliseconds limit) const {
        QByteArray got;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (got.size() < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[512];
            const ssize_t count = ::read(master_, buffer, sizeof buffer);
            if (count > 0)
                got.append(buffer, static_cast<qsizetype>(count));
        }
        return got;
    }

private:
    int master_ = -1;
    QString slave_path_;
};

// A temporary settings folder whose dosdevices links name the COM ports a test may reach.
class DosDevices {
public:
    DosDevices() { QDir(dir_.path()).mkpath(QStringLiteral("dosdevices")); }
    QString settings_folder() const { return dir_.path() + QLatin1Char('/'); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    bool link(int port_number, const QString& target) const {
        return QFile::link(target,
                           dir_.filePath(QStringLiteral("dosdevices/com%1").arg(port_number)));
    }

private:
    QTemporaryDir dir_;
};

} // namespace korinte::testing
