/*
 * Drives protocol tests in virtual milliseconds, so no real time is spent waiting. Timers, delayed
 * replies and line delays are all events in one scheduler, and time moves only when the pump waits
 * and jumps to the next event or to its limit. Bytes written to the port reach the device
 * callback, whose replies land in the input buffer that the channel reads. The dialogs take their
 * answers from queues filled beforehand, and the monitor records its calls.
 */
#include "tests/support/virtual_world.h"

#include <algorithm>
#include <cmath>

namespace korinte::testing {

// A time already past is raised to now, so an event is never dated before the current moment. The
// id doubles as the sequence number that settles ties.
int VirtualScheduler::schedule_at(qint64 at_ms, std::function<void()> fn) {
    const int id = next_id_++;
    events_.emplace(id, Event{std::max(at_ms, now_ms_), id, std::move(fn)});
    return id;
}

// Time stands still here. The search starts afresh after each event because a callback may
// schedule or cancel others; one it schedules for now still runs in this call. At now = 5, ids 1
// and 2 due at 5 and id 3 due at 3 run as 3, 1, 2.
bool VirtualScheduler::run_due() {
    bool any = false;
    for (;;) {
        auto due = events_.end();
        for (auto it = events_.begin(); it != events_.end(); ++it) {
            if (it->second.at_ms > now_ms_)
                continue;
            if (due == events_.end() || it->second.at_ms < due->second.at_ms ||
                (it->second.at_ms == due->second.at_ms && it->second.seq < due->second.seq))
                due = it;
        }
        if (due == events_.end())
            return any;
        // The function is moved out and its entry erased before the call, so the callback is free
        // to change the event map.
        auto fn = std::move(due->second.fn);
        events_.erase(due);
        fn();
        any = true;
    }
}

std::optional<qint64> VirtualScheduler::next_time() const {
    std::optional<qint64> next;
    for (const auto& [id, event] : events_) {
        if (!next || event.at_ms < *next)
            next = event.at_ms;
    }
    return next;
}

// Only moves the clock, and never backwards. Events that become due wait for a run_due() call,
// which the caller must make.
void VirtualScheduler::advance_to(qint64 at_ms) {
    if (at_ms > horizon_ms)
        throw VirtualDeadlock("virtual time passed its horizon; a wait never ended");
    now_ms_ = std::max(now_ms_, at_ms);
}

// Wraps at midnight while monotonic_ms() keeps counting: with the default start of 36000 s, 14
// virtual hours add 50400 s and the result is 0.
double FakeClock::seconds_since_midnight() {
    const double t = start_of_day_seconds + static_cast<double>(s_.now_ms()) / 1000.0;
    return std::fmod(t, 86400.0);
}

void FakeTimer::start(int interval_ms) {
    stop();
    started_intervals.append(interval_ms);
    id_ = s_.schedule_in(interval_ms, [this] {
        // Cleared before the handler runs, so that the handler can start the timer again; clearing
        // afterwards would lose the new event's id and stop() could not cancel it.
        id_ = 0;
        if (handler_)
            handler_();
    });
}

void FakeTimer::stop() {
    if (id_ != 0)
        s_.cancel(id_);
    id_ = 0;
}

void FakePump::process_pending() {
    ++process_pending_calls;
    s_.run_due();
    if (on_pump)
        on_pump();
}

// The hook runs first, so a button it presses can end this same wait. After that a wake, events
// already due, the next event within the limit and the limit itself are tried in that order.
void FakePump::wait_for_activity(int max_ms) {
    ++wait_calls;
    if (on_pump)
        on_pump();
    // One wake ends one wait, even if it came before the wait began. Time does not move.
    if (woken_) {
        woken_ = false;
        s_.run_due();
        return;
    }
    if (s_.run_due())
        return;
    const auto next = s_.next_time();
    const std::optional<qint64> limit =
        max_ms < 0 ? std::nullopt : std::optional<qint64>(s_.now_ms() + max_ms);
    // An event exactly at the limit still runs: at now = 100 with max_ms = 50, one due at 150
    // runs, while one due at 151 stays queued and the clock stops at 150.
    if (next && (!limit || *next <= *limit)) {
        s_.advance_to(*next);
        s_.run_due();
        return;
    }
    if (limit) {
        s_.advance_to(*limit);
        return;
    }
    throw VirtualDeadlock("a wait without limit with nothing scheduled: the test would hang");
}

// Failed attempts are recorded too. They leave the port closed and keep the previous port number
// and line settings.
OpenResult FakePort::open(int port_number, const LineSettings& settings) {
    opened_ports.append(port_number);
    opened_settings.append(settings);
    const auto it = open_results.find(port_number);
    if (it != open_results.end() && !it->second.ok()) {
        open_ = false;
        return it->second;
    }
    open_ = true;
    port_number_ = port_number;
    line_ = settings;
    line_free_at_ = 0.0;
    return {};
}

QByteArray FakePort::read(qint64 n) {
    const QByteArray taken = inbound_.left(n);
    inbound_.remove(0, taken.size());
    return taken;
}

bool FakePort::write(const QByteArray& data) {
    if (!open_)
        return false;
    if (const auto failing = write_errors.find(port_number_); failing != write_errors.end()) {
        last_write_error_ = failing->second;
        return false;
    }
    writes.append({s_.now_ms(), data});
    // New bytes queue behind those still draining. The exact end is kept as a fraction so rounding
    // does not add up: at 0.5 ms per byte, 3 bytes written at 100 end at 101.5 (event at 102), and
    // 3 more written at 101 end at 103.
    if (drain_ms_per_byte > 0) {
        const double start = std::max(busy_until_exact_, static_cast<double>(s_.now_ms()));
        busy_until_exact_ = start + drain_ms_per_byte * static_cast<double>(data.size());
        busy_until_ms_ = static_cast<qint64>(std::ceil(busy_until_exact_));
        s_.schedule_at(busy_until_ms_, [] {}); // wakes a wait when the queue empties
    }
    // The device sees the data only when this event runs. At 10 bits per byte and 9600 baud, 96
    // bytes take 100 ms. Without line_time the device is called inside write(), so an undelayed
    // reply is readable before write() returns.
    if (line_time && line_.baud > 0) {
        const double byte_ms = bits_per_byte(line_) * 1000.0 / line_.baud;
        const double start = std::max(line_free_at_, static_cast<double>(s_.now_ms()));
        line_free_at_ = start + byte_ms * static_cast<double>(data.size());
        s_.schedule_at(static_cast<qint64>(std::ceil(line_free_at_)), [this, data] {
            if (on_write)
                on_write(data);
        });
        return true;
    }
    if (on_write)
        on_write(data);
    return true;
}

qint64 FakePort::ms_until_sent() {
    if (reports_queue_only) {
        const double left = busy_until_exact_ - static_cast<double>(s_.now_ms());
        return left > 0 ? static_cast<qint64>(std::ceil(left)) : 0;
    }
    return ms_until_off_line();
}

// Takes the later end of the queue and the line, rounded up so that a remaining fraction of a
// millisecond never reads as 0.
qint64 FakePort::ms_until_off_line() {
    const double now = static_cast<double>(s_.now_ms());
    const double left = std::max(busy_until_exact_, line_free_at_) - now;
    return left > 0 ? static_cast<qint64>(std::ceil(left)) : 0;
}

qint64 FakePort::bytes_to_write() {
    if (drain_ms_per_byte <= 0)
        return 0;
    const double left = busy_until_exact_ - static_cast<double>(s_.now_ms());
    // A byte partly sent counts as whole: 0.75 ms left at 0.5 ms per byte gives 2.
    return left <= 0 ? 0 : static_cast<qint64>(std::ceil(left / drain_ms_per_byte));
}

// The bytes join the input only when the event runs, so a clear_input() before then does not
// discard them.
void FakePort::deliver_in(qint64 delay_ms, const QByteArray& bytes) {
    s_.schedule_in(delay_ms, [this, bytes] { inbound_.append(bytes); });
}

QByteArray FakePort::written() const {
    QByteArray all;
    for (const auto& w : writes)
        all += w.bytes;
    return all;
}

// Takes the port's single on_write slot, replacing an earlier callback. The callback holds this
// object's address, so the device must outlive any write that may reach it.
ScriptedDevice::ScriptedDevice(FakePort& port) : port_(port) {
    port_.on_write = [this](const QByteArray& bytes) { on_bytes(bytes); };
}

ScriptedDevice& ScriptedDevice::expect(const QByteArray& from_pc, const QByteArray& reply,
                                       qint64 reply_delay_ms) {
    steps_.push_back({from_pc, reply, reply_delay_ms});
    return *this;
}

void ScriptedDevice::on_bytes(const QByteArray& bytes) {
    if (!error.isEmpty())
        return;
    received_ += bytes;
    // Writes need not line up with steps. With steps 05 and 02 41, a write of 05 02 completes the
    // first and leaves 02 waiting for 41. A wrong byte is noticed once the step's full length has
    // arrived.
    while (!steps_.empty() && received_.size() >= steps_.front().expect.size()) {
        const Step step = steps_.front();
        if (!received_.startsWith(step.expect)) {
            error = QStringLiteral("expected %1, got %2")
                        .arg(QString::fromLatin1(step.expect.toHex(' ')),
                             QString::fromLatin1(received_.toHex(' ')));
            return;
        }
        received_.remove(0, step.expect.size());
        steps_.pop_front();
        if (!step.reply.isEmpty()) {
            if (step.delay_ms > 0)
                port_.deliver_in(step.delay_ms, step.reply);
            else
                port_.deliver(step.reply);
        }
    }
    // finished() is already true here, so a test has to look at error as well to catch surplus
    // bytes.
    if (steps_.empty() && !received_.isEmpty())
        error = QStringLiteral("unexpected bytes after the script: %1")
                    .arg(QString::fromLatin1(received_.toHex(' ')));
}

namespace {

// The next scripted answer; Cancel when the script has run out.
std::optional<QString> take_answer(std::deque<std::optional<QString>>& answers) {
    if (answers.empty())
        return std::nullopt;
    const bool given = answers.front().has_value();
    QString text = given ? *answers.front() : QString();
    answers.pop_front();
    if (!given)
        return std::nullopt;
    return text;
}

} // namespace

void RecordingDialogs::message(const QString& text, const QString& title) {
    shown.append({QStringLiteral("message"), text, title, {}});
}

bool RecordingDialogs::confirm(const QString& text, const QString& title) {
    shown.append({QStringLiteral("confirm"), text, title, {}});
    if (confirm_answers.empty())
        return false;
    const bool answer = confirm_answers.front();
    confirm_answers.pop_front();
    return answer;
}

std::optional<QString> RecordingDialogs::input(const QString& prompt, const QString& title,
                                               const QString& preset) {
    shown.append({QStringLiteral("input"), prompt, title, preset});
    return take_answer(input_answers);
}

std::optional<QString> RecordingDialogs::open_file(const OpenFileRequest& request) {
    shown.append({QStringLiteral("open_file"), request.title, request.title, request.initial_name});
    open_requests.append(request);
    return take_answer(open_answers);
}

bool RecordingDialogs::ask_yes_default(const QString& text, const QString& title) {
    shown.append({QStringLiteral("ask"), text, title, {}});
    if (ask_answers.empty())
        return true;
    const bool answer = ask_answers.front();
    ask_answers.pop_front();
    return answer;
}

// The record's text holds the start folder and its preset the first candidate, or an empty string
// when there are none.
std::optional<QString> RecordingDialogs::choose_folder(const QString& title, const QString& start,
                                                       const QStringList& newest_first) {
    shown.append({QStringLiteral("folder"), start, title, newest_first.value(0)});
    folder_candidates = newest_first;
    return take_answer(folder_answers);
}

QStringList RecordingDialogs::messages() const {
    QStringList texts;
    for (const auto& s : shown)
        if (s.kind == QLatin1String("message"))
            texts.append(s.text);
    return texts;
}

// For progress, bytes comes in as an increment and goes back to the caller as the running total:
// two calls with 128 return 128 and then 256, while calls keeps 128 twice. A caller reusing the
// variable must set it again each time.
void RecordingMonitor::update_monitor(MonitorMode mode, qint32& bytes, qint32 total_bytes,
                                      qint32 count, qint16 total_count) {
    calls.append({static_cast<qint16>(mode), bytes, total_bytes, count, total_count});
    const bool start = mode == MonitorMode::kSendStart || mode == MonitorMode::kReceiveStart;
    const bool progress =
        mode == MonitorMode::kSendProgress || mode == MonitorMode::kReceiveProgress;
    if (start) {
        done_bytes = 0;
        done_count = 0;
        shown_total_count =
            mode == MonitorMode::kReceiveStart && total_bytes == 0 ? 0 : total_count;
    }
    if (progress) {
        done_bytes += bytes;
        bytes = done_bytes;
        done_count += count;
    }
    if (mode == MonitorMode::kSendEnd)
        done_count = shown_total_count;
}

void RecordingMonitor::compute_rate(qint32 start_seconds, qint32 end_seconds, qint32 bytes) {
    rates.append({start_seconds, end_seconds, bytes});
}

// The channel is declared last in the struct, so all members handed over here are already
// constructed, and it is destroyed before them.
VirtualWorld::VirtualWorld()
    : channel(LinkContext{port, pump, clock, timer, flags, settings, view, dialogs}) {}

// PORT counts from 0 and port numbers from 1, so PORT 0 opens port 1. The result is dropped; a
// test that scripts a failure must check is_open().
void VirtualWorld::open_port() {
    port.open(settings.PORT + 1, line_settings_for(settings, 0));
}

void VirtualWorld::cancel_at(qint64 at_ms) {
    scheduler.schedule_at(at_ms, [this] { channel.request_cancel(); });
}

QByteArray hex(const char* spaced_hex) {
    return QByteArray::fromHex(QByteArray(spaced_hex).replace(' ', ""));
}

} // namespace korinte::testing
