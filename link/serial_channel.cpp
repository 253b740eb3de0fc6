#include "link/serial_channel.h"

#include "link/wire_log.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace korinte {

LineSettings line_settings_for(const Settings& settings, qint16 flow_control) {
    LineSettings line;
    if (settings.TYPE == 0) {
        const int speed = std::clamp<int>(settings.SPEED, 0, 6);
        line.baud = speed_bits_per_second(speed);
        line.parity = Parity::None;
    } else {
        line.baud = 9600;
        line.parity = Parity::Odd;
    }
    line.flow = flow_control == 1 ? FlowControl::XonXoff : FlowControl::None;
    return line;
}

SerialChannel::SerialChannel(LinkContext context)
    : ctx_(context), held_view_(context.view), held_views_{&held_view_} {
    ctx_.tim_out.set_handler([this] { tim_out_Timer(); });
}

bool SerialChannel::init_port(qint16 flow_control) {
    failure_ = {};
    port_opened_ = false;
    off_line_at_ms_ = 0;
    if (ctx_.port.is_open())
        ctx_.port.close();
    const int port_number = ctx_.settings.PORT + 1;
    const OpenResult result =
        ctx_.port.open(port_number, line_settings_for(ctx_.settings, flow_control));
    if (result.ok()) {
        port_opened_ = true;
        spoken_since_open_ = false;
        return true;
    }
    ctx_.port.close();
    const Failure failure = Failure::port_failed({port_number, result});
    record(failure);
    ctx_.reports.failure_reported(failure);
    return false;
}

void SerialChannel::close_port() {
    show_held_views();
    port_opened_ = false;
    if (ctx_.port.is_open())
        ctx_.port.close();
}

bool SerialChannel::is_open() const {
    return ctx_.port.is_open();
}

bool SerialChannel::port_lost() const {
    return port_opened_ && !ctx_.port.is_open();
}

bool SerialChannel::wait_input(qint32 n, qint32 wake_at, ExpectedBytes kind) {
    // Asked only when the wait must block; every way out of the wait forgets it again.
    struct Expecting {
        SerialPort& port;
        bool set = false;
        ~Expecting() {
            if (set)
                port.expect_bytes(0, ExpectedBytes::kAnswered);
        }
    } expecting{ctx_.port};
    qint64 last_count = -1;
    qint64 silence_deadline = 0;
    for (;;) {
        const qint64 available = ctx_.port.bytes_available();
        if (available >= n)
            return true;
        if (ctx_.flags.cancel_requested)
            return false;
        if (ctx_.flags.timed_out)
            return false;
        if (port_lost()) {
            // The port closed under the wait (the device went away): no byte can come.
            ctx_.flags.timed_out = true;
            return false;
        }
        int max_wait = EventPump::kNoLimit;
        if (silence_limit_ms_ > 0) {
            const qint64 now = ctx_.clock.monotonic_ms();
            if (available != last_count) {
                last_count = available;
                silence_deadline = limit_start_ms() + silence_limit_ms_;
            } else if (now >= silence_deadline) {
                ctx_.flags.timed_out = true;
                return false;
            }
            max_wait = static_cast<int>(silence_deadline - now);
        }
        show_held_views();
        if (!expecting.set) {
            ctx_.port.expect_bytes(std::max(n, wake_at), kind);
            expecting.set = true;
        }
        ctx_.pump.wait_for_activity(max_wait);
    }
}

QByteArray SerialChannel::read(qint32 n) {
    if (n <= 0)
        return {};
    spoken_since_open_ = true;
    return ctx_.port.read(n);
}

bool SerialChannel::read_exact(qint32 n, QByteArray& out, ExpectedBytes kind) {
    if (!wait_input(n, 0, kind))
        return false;
    out = read(n);
    return out.size() == n;
}

qint64 SerialChannel::discard_input() {
    const qint64 waiting = ctx_.port.bytes_available();
    ctx_.port.clear_input();
    return waiting;
}

bool SerialChannel::expect_char(char c) {
    if (!wait_input(1))
        return false;
    const QByteArray byte = read(1);
    if (byte.size() == 1 && byte[0] == c)
        return true;
    record_failure(FailureCause::kRefused);
    return false;
}

void SerialChannel::send_text(const QByteArray& s) {
    if (!spoken_since_open_ && port_opened_) {
        // Nothing is owed to a device that has not spoken yet: the window paints what it has
        // just shown (the monitor, a cleared list) before the session's first byte, not while
        // the device's first reply waits for an answer.
        spoken_since_open_ = true;
        show_held_views();
        ctx_.pump.process_pending();
    }
    held_view_.set_send_lamp(true);
    if (ctx_.port.write(s)) {
        // The bytes are on their way: what was held while they were owed is shown, and the window
        // gets its turn (a device that always has its answer in at once never lets a wait block).
        show_held_views();
        ctx_.pump.process_pending();
        wait_until_sent();
        off_line_at_ms_ =
            std::max(off_line_at_ms_, ctx_.clock.monotonic_ms() + ctx_.port.ms_until_off_line());
    } else if (!s.isEmpty() && port_opened_) {
        // A port that refuses bytes (closed because the device went away) reaches nobody.
        ctx_.flags.timed_out = true;
        ctx_.pump.wake();
    }
    held_view_.set_send_lamp(false);
    show_held_views();
}

void SerialChannel::send_char(char c) {
    send_text(QByteArray(1, c));
}

// At 300 bit/s a block of 263 bytes is on the wire for almost nine seconds after the driver has
// taken it; a pseudo-terminal that fronts a real line takes it at once all the same.
qint64 SerialChannel::limit_start_ms() const {
    return std::max(ctx_.clock.monotonic_ms(), off_line_at_ms_);
}

void SerialChannel::wait_until_sent() {
    for (;;) {
        if (ctx_.flags.cancel_requested || port_lost())
            return;
        if (ctx_.port.bytes_to_write() > 0) {
            ctx_.pump.wait_for_activity(); // the port wakes the pump as bytes leave
            continue;
        }
        const qint64 left_ms = ctx_.port.ms_until_sent();
        if (left_ms <= 0)
            break;
        ctx_.pump.wait_for_activity(static_cast<int>(std::min<qint64>(left_ms, 1'000'000)));
    }
    ctx_.port.drain();
}

qint64 SerialChannel::bytes_to_write() {
    return ctx_.port.bytes_to_write();
}

void SerialChannel::stop_timeout() {
    ctx_.tim_out.stop();
}

void SerialChannel::start_timeout(int interval_ms) {
    stop_timeout();
    const qint64 on_line_ms = limit_start_ms() - ctx_.clock.monotonic_ms();
    ctx_.tim_out.start(static_cast<int>(std::min<qint64>(interval_ms + on_line_ms, INT_MAX)));
    ctx_.flags.timed_out = false;
}

void SerialChannel::tim_out_Timer() {
    log_wire_step(QStringLiteral("time-out"));
    stop_timeout();
    ctx_.flags.timed_out = true;
    ctx_.pump.wake();
}

void SerialChannel::reset_link_flags() {
    ctx_.flags.link_failed = false;
    ctx_.flags.timed_out = false;
    ctx_.flags.cancel_requested = false;
    ctx_.flags.can_received = false;
    failure_ = {};
}

void SerialChannel::record_failure(FailureCause cause) {
    record(Failure::of(cause));
}

void SerialChannel::record(const Failure& failure) {
    if (failure_.cause == FailureCause::kNone)
        failure_ = failure;
}

void SerialChannel::start_failure_record() {
    failure_ = {};
}

// A time-out or a cancel comes first: it ends every wait that follows, so whatever those waits
// then saw or recorded is its consequence.

Failure SerialChannel::failure() const {
    const LinkFlags& flags = ctx_.flags;
    if (flags.timed_out)
        return Failure::of(FailureCause::kTimedOut);
    if (flags.cancel_requested)
        return Failure::of(FailureCause::kCancelled);
    if (failure_.cause != FailureCause::kNone)
        return failure_;
    if (flags.link_failed)
        return Failure::of(FailureCause::kTimedOut);
    if (flags.can_received)
        return Failure::of(FailureCause::kRefused);
    return {};
}

void SerialChannel::report_file_failure(const FileProblem& problem, Failure* error) {
    const Failure failure = Failure::file_failed(problem);
    record(failure);
    ctx_.reports.failure_reported(failure);
    if (error != nullptr)
        *error = failure;
}

void SerialChannel::report_failure(const Failure& failure) {
    ctx_.reports.failure_reported(failure);
}

void SerialChannel::wait_seconds(double seconds) {
    show_held_views();
    // Measured on the steady clock, so a wait across midnight lasts as long as any other.
    const qint64 deadline = ctx_.clock.monotonic_ms() + std::llround(seconds * 1000.0);
    for (;;) {
        const qint64 now = ctx_.clock.monotonic_ms();
        if (now >= deadline)
            return;
        ctx_.pump.wait_for_activity(static_cast<int>(deadline - now));
    }
}

void SerialChannel::pause_seconds(qint16 seconds) {
    // The deadline is the time of day plus the seconds, rounded to a whole second; the wait
    // itself runs on the steady clock so that midnight does not end or stretch it.
    const double now_of_day = ctx_.clock.seconds_since_midnight();
    const double deadline_of_day = std::round(now_of_day + seconds);
    wait_seconds(std::max(0.0, deadline_of_day - now_of_day));
}

void SerialChannel::show_held_views() {
    const QList<HeldViews*> views = held_views_;
    for (HeldViews* v : views)
        v->flush();
}

void SerialChannel::hold_views(HeldViews* views) {
    if (!held_views_.contains(views))
        held_views_.append(views);
}

void SerialChannel::release_views(HeldViews* views) {
    held_views_.removeAll(views);
}

void SerialChannel::let_events_run() {
    show_held_views();
    ctx_.pump.process_pending();
}

void SerialChannel::wait_for_activity(int max_ms) {
    show_held_views();
    ctx_.pump.wait_for_activity(max_ms);
}

void SerialChannel::request_cancel() {
    log_wire_step(QStringLiteral("cancel requested"));
    ctx_.flags.cancel_requested = true;
    stop_timeout();
    ctx_.pump.wake();
}

} // namespace korinte
