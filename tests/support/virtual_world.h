#pragma once

// A virtual-time world for protocol tests: a fake port whose far end is a scripted or simulated
// device, a fake clock and one-shot timer, and a pump that jumps virtual time to the next event
// when nothing is pending. Long waits (a six-minute retry) run in milliseconds of real time.

#include "link/failure_reports.h"
#include "link/link_flags.h"
#include "link/link_view.h"
#include "link/monitor_view.h"
#include "link/serial_channel.h"
#include "services/clock.h"
#include "services/dialogs.h"
#include "services/event_pump.h"
#include "services/one_shot_timer.h"
#include "services/serial_port.h"
#include "settings/settings.h"
#include "ui/failure_text.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

namespace korinte::testing {

// Thrown when a wait could only end by a miracle: nothing scheduled and no limit.
struct VirtualDeadlock : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class VirtualScheduler {
public:
    qint64 now_ms() const { return now_ms_; }
    int schedule_at(qint64 at_ms, std::function<void()> fn);
    int schedule_in(qint64 delay_ms, std::function<void()> fn) {
        return schedule_at(now_ms_ + delay_ms, std::move(fn));
    }
    void cancel(int id) { events_.erase(id); }
    // Runs every event due by now, in time order; true when any ran.
    bool run_due();
    std::optional<qint64> next_time() const;
    void advance_to(qint64 at_ms);
    // Guards against tests that would wait forever in virtual time.
    qint64 horizon_ms = 48LL * 3600 * 1000;

private:
    struct Event {
        qint64 at_ms;
        int seq;
        std::function<void()> fn;
    };
    std::map<int, Event> events_;
    qint64 now_ms_ = 0;
    int next_id_ = 1;
};

class FakeClock : public Clock {
public:
    explicit FakeClock(VirtualScheduler& s) : s_(s) {}
    // Time of day at virtual time 0.
    double start_of_day_seconds = 10 * 3600.0;
    double seconds_since_midnight() override;
    qint64 monotonic_ms() override { return s_.now_ms(); }

private:
    VirtualScheduler& s_;
};

class FakeTimer : public OneShotTimer {
public:
    explicit FakeTimer(VirtualScheduler& s) : s_(s) {}
    void set_handler(std::function<void()> on_elapsed) override {
        handler_ = std::move(on_elapsed);
    }
    void start(int interval_ms) override;
    void stop() override;
    bool is_active() const override { return id_ != 0; }
    QList<int> started_intervals;

private:
    VirtualScheduler& s_;
    std::function<void()> handler_;
    int id_ = 0;
};

class FakePump : public EventPump {
public:
    explicit FakePump(VirtualScheduler& s) : s_(s) {}
    void process_pending() override;
    void wait_for_activity(int max_ms) override;
    void wake() override { woken_ = true; }
    int process_pending_calls = 0;
    int wait_calls = 0;
    // Run whenever the pump runs events; tests use it to press buttons at chosen moments.
    std::function<void()> on_pump;

private:
    VirtualScheduler& s_;
    bool woken_ = false;
};

class FakePort : public SerialPort {
public:
    explicit FakePort(VirtualScheduler& s) : s_(s) {}

    OpenResult open(int port_number, const LineSettings& settings) override;
    void close() override {
        open_ = false;
        ++close_count;
    }
    bool is_open() const override { return open_; }
    qint64 bytes_available() override { return inbound_.size(); }
    void clear_input() override { inbound_.clear(); }
    QByteArray read(qint64 n) override;
    bool write(const QByteArray& data) override;
    int last_write_error() const override { return last_write_error_; }
    qint64 bytes_to_write() override;
    qint64 ms_until_sent() override;
    qint64 ms_until_off_line() override;
    void drain() override { ++drain_calls; }
    using SerialPort::expect_bytes;
    void expect_bytes(qint64 n, ExpectedBytes kind) override {
        expectations.append(n);
        expectation_kinds.append(kind);
    }

    // Bytes from the device: now, or after a virtual delay.
    void deliver(const QByteArray& bytes) { inbound_.append(bytes); }
    void deliver_in(qint64 delay_ms, const QByteArray& bytes);

    // The device's side: sees every byte the PC writes.
    std::function<void(const QByteArray&)> on_write;
    // When set, written bytes take this long per byte to leave the transmit queue.
    double drain_ms_per_byte = 0.0;
    // When set, written bytes cross the line at the speed and framing the port was opened with,
    // the way a driver and an adapter send them after the program's queue has emptied: the
    // device sees a write when its last byte has crossed, and ms_until_sent() counts down to it.
    bool line_time = false;
    // With line_time: ms_until_sent() reports only the program's queue, the way a
    // pseudo-terminal whose far end is a real line does; ms_until_off_line() still has it.
    bool reports_queue_only = false;
    int drain_calls = 0;
    QList<qint64> expectations;             // every expect_bytes, in order
    QList<ExpectedBytes> expectation_kinds; // and whether each was answered or read on from

    std::map<int, OpenResult> open_results; // by port number; default Ok
    std::map<int, int> write_errors;        // by port number: its writes fail with this number
    QList<int> opened_ports;
    QList<LineSettings> opened_settings;
    int close_count = 0;
    struct Write {
        qint64 at_ms;
        QByteArray bytes;
    };
    QList<Write> writes;
    QByteArray written() const;
    void clear_written() { writes.clear(); }
    QByteArray pending_inbound() const { return inbound_; }

private:
    VirtualScheduler& s_;
    bool open_ = false;
    int port_number_ = 0;
    int last_write_error_ = 0;
    QByteArray inbound_;
    qint64 busy_until_ms_ = 0;
    double busy_until_exact_ = 0.0;
    LineSettings line_;
    double line_free_at_ = 0.0;
};

// A device that answers a fixed script: each step waits for exact bytes from the PC and then
// sends its reply. A mismatch is recorded and the device falls silent.
class ScriptedDevice {
public:
    explicit ScriptedDevice(FakePort& port);
    ScriptedDevice& expect(const QByteArray& from_pc, const QByteArray& reply = {},
                           qint64 reply_delay_ms = 0);
    bool finished() const { return steps_.empty(); }
    QString error; // empty while the PC followed the script

private:
    struct Step {
        QByteArray expect;
        QByteArray reply;
        qint64 delay_ms;
    };
    void on_bytes(const QByteArray& bytes);
    FakePort& port_;
    std::deque<Step> steps_;
    QByteArray received_;
};

class RecordingLinkView : public LinkView {
public:
    void set_send_lamp(bool active) override { send_lamp.append(active); }
    void set_receive_lamp(bool active) override { receive_lamp.append(active); }
    void append_log(const QString& line) override { log.append(line); }
    void show_block_no(const QString& text) override { block_no = text; }
    bool send_active() const { return !send_lamp.isEmpty() && send_lamp.last(); }
    bool receive_active() const { return !receive_lamp.isEmpty() && receive_lamp.last(); }
    QList<bool> send_lamp, receive_lamp;
    QStringList log;
    QString block_no;
};

// Records the dialogs shown, and shows what the channel reports as a message in the window's
// words, as the window does.
class RecordingDialogs : public Dialogs, public FailureReports {
public:
    void message(const QString& text, const QString& title) override;
    void failure_reported(const Failure& failure) override {
        message(failure_message(failure), {});
    }
    bool confirm(const QString& text, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& preset) override;
    std::optional<QString> open_file(const OpenFileRequest& request) override;
    bool ask_yes_default(const QString& text, const QString& title) override;
    std::optional<QString> choose_folder(const QString& title, const QString& start,
                                         const QStringList& newest_first) override;

    struct Shown {
        QString kind; // "message", "confirm", "input", "open_file"
        QString text;
        QString title;
        QString preset;
    };
    QList<Shown> shown;
    QStringList messages() const;
    std::deque<bool> confirm_answers;                 // default No when empty
    std::deque<std::optional<QString>> input_answers; // default Cancel when empty
    std::deque<std::optional<QString>> open_answers;  // default Cancel when empty
    QList<OpenFileRequest> open_requests;
    std::deque<bool> ask_answers;                      // default Yes when empty
    std::deque<std::optional<QString>> folder_answers; // default Cancel when empty
    QStringList folder_candidates;                     // offered by the last choose_folder
};

class RecordingMonitor : public MonitorView {
public:
    struct Call {
        qint16 mode; // the mode's number, 0 to 5
        qint32 bytes;
        qint32 total_bytes;
        qint32 count;
        qint16 total_count;
    };
    void update_monitor(MonitorMode mode, qint32& bytes, qint32 total_bytes, qint32 count,
                        qint16 total_count) override;
    void compute_rate(qint32 start_seconds, qint32 end_seconds, qint32 bytes) override;
    QList<Call> calls;
    qint32 done_bytes = 0;
    // The item counts the monitor shows: reset by modes 0 and 3, raised by 1 and 4, and set to
    // the total by mode 2; a receive without a byte total shows no item total (0 here).
    qint32 done_count = 0;
    qint32 shown_total_count = 0;
    struct Rate {
        qint32 start, end, bytes;
    };
    QList<Rate> rates;
};

// Everything a protocol test needs, wired together.
struct VirtualWorld {
    VirtualWorld();
    VirtualScheduler scheduler;
    FakeClock clock{scheduler};
    FakeTimer timer{scheduler};
    FakePump pump{scheduler};
    FakePort port{scheduler};
    LinkFlags flags;
    Settings settings;
    RecordingLinkView view;
    RecordingDialogs dialogs;
    RecordingMonitor monitor;
    SerialChannel channel;

    // Opens the fake port as init_port would, without a message.
    void open_port();
    // Presses the monitor's cancel button at a virtual moment.
    void cancel_at(qint64 at_ms);
};

QByteArray hex(const char* spaced_hex);

} // namespace korinte::testing
