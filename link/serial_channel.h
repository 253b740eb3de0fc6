#pragma once

#include "link/failure.h"
#include "link/failure_reports.h"
#include "link/held_views.h"
#include "link/link_flags.h"
#include "link/link_view.h"
#include "services/clock.h"
#include "services/event_pump.h"
#include "services/one_shot_timer.h"
#include "services/serial_port.h"
#include "settings/settings.h"

#include <QByteArray>

namespace korinte {

// How long a wait for the device's answer lasts without a new byte before it gives up with
// timed_out set, counted from the moment the last byte sent is due off the line. The device
// answers within a fraction of a second; ten seconds of silence mean it has gone away.
inline constexpr int kDeviceSilenceLimitMs = 10'000;

// Everything the link needs from the world, bundled so the operations can share it.
struct LinkContext {
    SerialPort& port;
    EventPump& pump;
    Clock& clock;
    OneShotTimer& tim_out;
    LinkFlags& flags;
    const Settings& settings;
    LinkView& view;
    FailureReports& reports;
};

// The line settings init_port uses for the given settings: infrared always 9600 odd parity.
LineSettings line_settings_for(const Settings& settings, qint16 flow_control);

// The one serial port and the byte-level primitives every protocol is built on.
class SerialChannel {
public:
    explicit SerialChannel(LinkContext context);
    SerialChannel(const SerialChannel&) = delete;
    SerialChannel& operator=(const SerialChannel&) = delete;

    // (Re)opens the port for the current settings; 0 no flow control, 1 XON/XOFF.
    // Reports why and returns false when the port cannot be opened. Clears the failure
    // record, since every operation that talks to the device starts here.
    bool init_port(qint16 flow_control);
    void close_port();
    bool is_open() const;
    // The port init_port opened has closed without close_port: the device went away.
    bool port_lost() const;

    // True as soon as n bytes are buffered; false on cancel_requested or timed_out first, and
    // false with timed_out set when the port has closed (the device went away).
    // wake_at: the caller will read on until at least that many bytes are in (the shortest
    // frame it takes), so the port may let the wait sleep until then; the wait still ends with
    // n bytes, whenever it looks.
    // kind: whether the caller answers as soon as the bytes are in, or reads on into more.
    bool wait_input(qint32 n, qint32 wake_at = 0, ExpectedBytes kind = ExpectedBytes::kAnswered);
    // Reads exactly n bytes; callers first wait_input(n).
    QByteArray read(qint32 n);
    // Waits for n bytes and reads them into out; false when the wait ends first.
    bool read_exact(qint32 n, QByteArray& out, ExpectedBytes kind = ExpectedBytes::kAnswered);
    // Drops whatever has been received and not read, such as the rest of a frame from an
    // exchange that was given up, in the driver as well; returns how many bytes the program had
    // seen of it.
    qint64 discard_input();
    // Waits for one byte, consumes it, and tells whether it is c; another byte is recorded as a
    // refusal.
    bool expect_char(char c);
    // Writes s and waits until the port has sent what it can tell of (the program's queue and
    // the driver's; on a real port also the bytes' time on the line) or cancel is requested. A
    // pseudo-terminal is not held for the line time, so its transfers run at its own pace; the
    // limits that follow still count from the moment the last byte is due off the line. A port
    // that refuses the bytes (it has closed) sets timed_out.
    void send_text(const QByteArray& s);
    // send_text of the one byte c.
    void send_char(char c);
    qint64 bytes_to_write();

    // Starts the time-out of interval_ms, counted from the moment the last byte written is due
    // off the line (now, when it is).
    void start_timeout(int interval_ms);
    void stop_timeout();
    void tim_out_Timer();
    // Clears the four flags and the failure record.
    void reset_link_flags();

    // Why the last operation failed. Operations record the cause where they see it: a refusal,
    // a missing device file, a PC file error, a port that did not open; the first record since
    // the operation began (start_failure_record, init_port or reset_link_flags) stands. A
    // time-out or a cancel is recorded by its flag and comes before any record; the framed
    // link's failure counts as a time-out, the device's CAN as a refusal.
    void record_failure(FailureCause cause);
    Failure failure() const;
    // Begins the failure record of one operation on an open port (a listing, a file sent or
    // received): a cause an earlier operation recorded is forgotten, so that failure() after
    // this one says why this one failed. The flags stay: a cancel or a time-out ends every
    // operation after it.
    void start_failure_record();
    // A PC file failed: the problem is reported, recorded as the failure and, when error is given,
    // kept there too.
    void report_file_failure(const FileProblem& problem, Failure* error = nullptr);
    // Reports a failure without recording it: one that ends nothing the record is about.
    void report_failure(const Failure& failure);

    void wait_seconds(double seconds);
    void pause_seconds(qint16 seconds);

    // Lets pending window events run without waiting.
    void let_events_run();
    // Blocks until something may have changed (bytes, a timer, a flag) or max_ms passed.
    void wait_for_activity(int max_ms = EventPump::kNoLimit);

    // The monitor's cancel button while a transfer runs.
    void request_cancel();

    // While non-zero, wait_input also ends (with timed_out set) after this many milliseconds
    // without a new byte. The PC-link exchanges use it so a silent device cannot hold them.
    void set_silence_limit_ms(int ms) { silence_limit_ms_ = ms; }
    int silence_limit_ms() const { return silence_limit_ms_; }

    LinkFlags& flags() { return ctx_.flags; }
    // The window's lamps, log and block number as the link sets them: held while the device may
    // be owed an answer and shown after the next write or before the next wait for the device.
    LinkView& view() { return held_view_; }
    // Shows every held view update now (the line owes the device nothing at this point).
    void show_held_views();
    // Views held by a transfer, shown with the link's own; registered for their lifetime.
    void hold_views(HeldViews* views);
    void release_views(HeldViews* views);
    Clock& clock() { return ctx_.clock; }
    const Settings& settings() const { return ctx_.settings; }

private:
    void record(const Failure& failure);
    void wait_until_sent();
    // Where a limit starts: now, or later while the last byte written is still due on the line.
    qint64 limit_start_ms() const;

    LinkContext ctx_;
    HeldLinkView held_view_;
    QList<HeldViews*> held_views_;
    int silence_limit_ms_ = 0;
    qint64 off_line_at_ms_ = 0; // when the last byte written is due off the line (monotonic)
    Failure failure_;
    bool port_opened_ = false;       // by init_port, until close_port
    bool spoken_since_open_ = false; // a byte written or read on the line since init_port
};

// Sets a silence limit for the lifetime of the guard and restores the earlier one after.
class SilenceLimit {
public:
    SilenceLimit(SerialChannel& channel, int ms)
        : channel_(channel), previous_(channel.silence_limit_ms()) {
        channel_.set_silence_limit_ms(ms);
    }
    ~SilenceLimit() { channel_.set_silence_limit_ms(previous_); }
    SilenceLimit(const SilenceLimit&) = delete;
    SilenceLimit& operator=(const SilenceLimit&) = delete;

private:
    SerialChannel& channel_;
    int previous_;
};

} // namespace korinte
