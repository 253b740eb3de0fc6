#pragma once

#include "sim/core/virtual_device.h"
#include "sim/program/line_delivery.h"
#include "sim/program/micro_timer.h"
#include "sim/program/pty_line.h"
#include "sim/program/sim_options.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace korinte::sim {

// Runs the virtual device on a pseudo-terminal with a real event loop: the master's bytes are
// fed to the device, the device's answers are written back, a timer serves its wake-ups, the
// COM link points at the terminal, and commands come from the standard input.
class PtyHost : public QObject {
public:
    PtyHost(VirtualDevice& device, SimOptions options);
    ~PtyHost() override;

    // Creates the terminal and the link; false (with error) when either fails.
    bool start(QString* error);
    // Runs one line typed on the standard input.
    void command(const QString& line);

private:
    qint64 now_us() const { return clock_.nsecsElapsed() / 1000; }
    bool open_line(QString* error);
    bool open_serial_port(QString* error);
    void watch_line(); // the notifiers for the line's descriptor
    // Whether the device can read bytes that came on the line as the PC has set it.
    bool understood(qsizetype count);
    // Closes the pty. For good, the COM link gets back what it named before; for a dropped line
    // it names a path that does not exist, so the port reads as missing until the line is back
    // (never the platform's default device).
    void close_line(bool for_good = true);
    void on_readable();
    void on_stdin();
    void sync_line_rate();
    void rearm();
    // Writes each piece the receiver hands on in a write of its own; times the pieces it holds.
    void hand_on(const QList<QByteArray>& pieces);
    void say(const QString& line) const;
    void line_dropped();

    VirtualDevice& device_;
    SimOptions options_;
    QElapsedTimer clock_;
    PtyLine line_;
    QString link_path_;
    QString linked_to_;
    bool link_before_known_ = false;
    QString link_before_; // the earlier link's target; empty when there was no link
    std::unique_ptr<QSocketNotifier> read_notifier_, write_notifier_, stdin_notifier_;
    MicroTimer wake_;
    qint64 wake_due_us_ = 0; // when the device asked to be woken
    LineDelivery delivery_;
    MicroTimer deliver_; // when the receiver hands on what it holds
    QByteArray stdin_buffer_;
};

} // namespace korinte::sim
