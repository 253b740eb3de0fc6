#pragma once

#include "sim/core/virtual_device.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace korinte::sim {

// The device's end of a pseudo-terminal. The slave side stays open here too, so the terminal
// does not hang up while the program closes and reopens its port between operations.
class PtyLine {
public:
    PtyLine() = default;
    ~PtyLine() { close(); }
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    bool open(QString* error);
    // Serves on a serial port already opened (fd, now owned here) instead of a pseudo-terminal.
    void adopt(int fd, const QString& path) {
        close();
        master_ = fd;
        slave_path_ = path;
    }
    void close();
    bool is_open() const { return master_ >= 0; }
    int master_fd() const { return master_; }
    QString slave_path() const { return slave_path_; }

    // Everything the program has written so far (non-blocking).
    QByteArray read_available();
    // Writes what the terminal takes now and keeps the rest for flush().
    void write(const QByteArray& bytes);
    void flush();
    bool has_pending() const { return !pending_.isEmpty(); }

    // The line settings the program gave its end of the terminal: rate and bits per byte.
    std::optional<LineRate> line_rate() const;

private:
    int master_ = -1;
    int slave_ = -1;
    QString slave_path_;
    QByteArray pending_;
};

// Points link at target, creating its folder. An existing link is replaced only when it is a
// symbolic link. Empty on success, else the reason.
QString point_link(const QString& link, const QString& target);
// Removes link if it is a symbolic link to target.
void remove_link_if_ours(const QString& link, const QString& target);

} // namespace korinte::sim
