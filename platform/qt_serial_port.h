#pragma once

#include "platform/line_time.h"
#include "services/event_pump.h"
#include "services/serial_port.h"

#include <QPointer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace korinte {

// Maps a failed QSerialPort::open to the program's cases: a missing device and one whose lock
// another program holds (or that we may not open) are "missing or busy"; every other error keeps
// its QSerialPort error number for the "init_port" message.
OpenResult open_failure(QSerialPort::SerialPortError error, const QString& detail);

// The serial port on QSerialPort. Wakes the pump when bytes arrive, bytes leave or an error occurs,
// since QSerialPort only updates its counts while its notifiers run in the event loop.
class QtSerialPort : public SerialPort {
public:
    QtSerialPort(EventPump& pump, QString settings_folder);
    QtSerialPort(const QtSerialPort&) = delete;
    QtSerialPort& operator=(const QtSerialPort&) = delete;
    ~QtSerialPort() override;

    static QString device_path_for(int port_number, const QString& settings_folder);

    // Every open() opens this device file instead of the one behind its COM number (a path
    // given on the command line). A symbolic link such as a /dev/serial/by-id name is opened
    // through its target, so the lock is the same whichever name reaches the device.
    void set_fixed_device(const QString& path) { fixed_device_ = path; }

    OpenResult open(int port_number, const LineSettings& settings) override;
    void close() override;
    bool is_open() const override;
    qint64 bytes_available() override;
    void clear_input() override;
    QByteArray read(qint64 n) override;
    bool write(const QByteArray& data) override;
    int last_write_error() const override { return last_write_error_; }
    qint64 bytes_to_write() override;
    using SerialPort::expect_bytes;
    void expect_bytes(qint64 n, ExpectedBytes kind) override;
    qint64 ms_until_sent() override;
    qint64 ms_until_off_line() override;
    void drain() override;

    // Which device files count as serial ports that exist (default: serial_device_present, which
    // turns away UART nodes the system does not list). Tests stand in for the system's list.
    void set_presence_check(std::function<bool(const QString&)> present) {
        present_ = std::move(present);
    }

    // How drain() waits for the driver's last byte (default: drain_driver). Tests count the
    // calls: on a pseudo-terminal a drain never waits, so only a count shows one was skipped.
    void set_driver_drain(std::function<bool(qintptr)> drain) { drain_ = std::move(drain); }

    // Looks for other programs' lock files in this folder instead of the system's lock folder
    // (tests; QSerialPort still keeps its own lock where it always does).
    void set_lock_folder(const QString& folder) { lock_folder_ = folder; }

    // The device file of the last open() (for logs and tests).
    QString device_path() const { return device_path_; }
    // Whether reading waits out a trickle now (for tests).
    bool reading_paused() const { return read_notifier_ && !read_notifier_->isEnabled(); }
    // Whether QSerialPort still watches the port for room to write (for tests).
    bool watching_writes() const;

    // Set when the device went away while open (see serial_device_loss): the system's error
    // number that told, 0 for a hang-up without one. Forgotten by the next open().
    std::optional<int> loss_error() const { return loss_error_; }

private:
    // Applies a setting the device may refuse after open; a pseudo-terminal's refusal is logged
    // and ignored, a real port's is a failure.
    bool accept_refusal(bool applied, const char* what);

    void on_ready_read();
    // While the expected bytes trickle in at the line's pace, QSerialPort's read notifier is
    // switched off until shortly before the last of them is due: the process then wakes a few
    // times per block instead of once per byte. Bytes in a burst never pause it.
    void pause_reading_if_trickling(qint64 available);
    // Pauses reading until shortly before the expectation's last byte is due (or, for bytes read on
    // from, just after), with available of them in and pieces up to largest_piece held back.
    void pause_for_rest(qint64 available, qint64 largest_piece);
    void resume_reading();
    void forget_arrivals();
    // Pauses reading until the answer's first byte and the header behind it should be in, when
    // the device has been seen to answer quickly with such frames.
    void look_at_answer_with_its_header();

    EventPump& pump_;
    QString settings_folder_;
    QSerialPort port_;
    qint64 expected_bytes_ = 0;
    ExpectedBytes expected_kind_ = ExpectedBytes::kAnswered;
    // What was buffered when the current expectation began.
    qint64 expect_base_ = 0;
    // Wakes the pump when the expected bytes are overdue, so a short frame is looked at too.
    QTimer overdue_;
    // QSerialPort's own read notifier (null where the platform has none), and the timer that
    // switches it back on.
    QPointer<QSocketNotifier> read_notifier_;
    QTimer resume_reading_;
    // The arrivals seen for the current expectation: how many, the first one's time and count,
    // the count at the last one, and the most bytes one arrival brought while reading ran.
    int arrivals_ = 0;
    qint64 first_arrival_us_ = 0;
    qint64 first_arrival_count_ = 0;
    qint64 last_arrival_count_ = 0;
    qint64 largest_piece_ = 0;
    // Reading was just taken up again: the next arrival holds what came during the pause.
    bool resumed_ = false;
    // The largest piece of an earlier expectation whose bytes trickled in at the line's pace, 0
    // until one did or after bytes came faster: the next expectation whose first arrival is no
    // larger pauses at once instead of at its third arrival.
    qint64 trickle_piece_ = 0;
    // When the bytes that completed the last expectation came, on a line known to trickle; 0 when
    // they did not trickle, or once the next expectation has begun.
    qint64 last_trickle_arrival_us_ = 0;
    // The current expectation began with a pause, before any of its bytes came, and when.
    bool paused_at_start_ = false;
    qint64 paused_at_us_ = 0;
    // The last expectation was bytes read on from whose one look found them at the line's pace.
    bool after_paced_look_ = false;
    QString device_path_;
    QString fixed_device_;
    QString lock_folder_;
    bool pseudo_terminal_ = false;
    LineSettings line_;
    LineTime line_time_;
    bool close_queued_ = false;
    // Inside write(), while the bytes are handed to the driver.
    bool handing_over_ = false;
    // When our last bytes are off the line, and whether an answer to them is still to come.
    qint64 off_line_at_us_ = 0;
    bool answer_due_ = false;
    // How long after our bytes the device's last timed answer began; -1 until one is timed.
    qint64 reply_us_ = -1;
    // This expectation is that answer's first byte, and times it; it was paused to be looked at
    // with its header.
    bool timing_reply_ = false;
    bool answer_looked_ = false;
    // The reads since an answer's first byte was expected (-1: none is), and how many bytes read
    // on from followed the last answer's first byte (0: none, or not known).
    int reads_since_answer_ = -1;
    qint64 header_after_answer_ = 0;
    std::optional<int> loss_error_;
    int last_write_error_ = 0;
    std::function<bool(const QString&)> present_;
    std::function<bool(qintptr)> drain_;
};

} // namespace korinte
