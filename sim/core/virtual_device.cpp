/*
 * Runs the device as one coroutine, driven by the bytes and the clock the host passes in. Input
 * goes through the paced in_line_ into the buffer in_, where the protocol code takes it; output
 * goes through send_raw() into out_line_ and on to the host. run() moves both lines, then resumes
 * the coroutine while its parked wait is met, and next_wake_us() tells the host when something
 * next falls due. Each mode is a root task, and when one ends the PC link starts again.
 */
#include "sim/core/virtual_device.h"

#include <algorithm>

namespace korinte::sim {

namespace {
constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;
} // namespace

QString mode_name(DeviceMode mode) {
    switch (mode) {
    case DeviceMode::PcLink:
        return QStringLiteral("pc-link");
    case DeviceMode::TextSend:
        return QStringLiteral("send-text");
    case DeviceMode::TextReceive:
        return QStringLiteral("receive-text");
    case DeviceMode::FramedSend:
        return QStringLiteral("send-framed");
    case DeviceMode::FramedReceive:
        return QStringLiteral("receive-framed");
    }
    return {};
}

std::optional<DeviceMode> mode_from_name(const QString& name) {
    for (DeviceMode m : {DeviceMode::PcLink, DeviceMode::TextSend, DeviceMode::TextReceive,
                         DeviceMode::FramedSend, DeviceMode::FramedReceive})
        if (mode_name(m) == name)
            return m;
    return std::nullopt;
}

VirtualDevice::VirtualDevice(DeviceFiles files, DeviceConfig config)
    : files_(std::move(files)), config_(std::move(config)) {
    start_root(DeviceMode::PcLink);
}

VirtualDevice::~VirtualDevice() {
    // The handle in park_ points into coroutine frames that root_ owns, so it goes first.
    // Destroying the root here ends those frames while the queues and buffers are still alive.
    park_ = {};
    root_ = {};
}

void VirtualDevice::feed(const QByteArray& from_pc, qint64 now_us) {
    // The device's time does not run backwards, even when a host passes an older time.
    now_ = std::max(now_, now_us);
    if (line_down_ || from_pc.isEmpty())
        return;
    stats_.bytes_from_pc += from_pc.size();
    if (awaiting_answer_ && out_line_.empty()) {
        // last_out_done_us_ can lie after now_ when the host reports a late write, hence the floor
        // of 0. Output done at 10000 and input at 12500 give a gap of 2500 us, which is over the
        // limit and logged.
        const qint64 gap = std::max<qint64>(0, now_ - static_cast<qint64>(last_out_done_us_));
        stats_.answer_gaps_us.append(gap);
        awaiting_answer_ = false;
        if (gap > kSlowAnswerUs)
            event(QStringLiteral("slow answer: %1 us (answer %2, first byte 0x%3)")
                      .arg(gap)
                      .arg(stats_.answer_gaps_us.size())
                      .arg(static_cast<quint8>(from_pc[0]), 2, 16, QLatin1Char('0')));
    }
    in_line_.push(from_pc, now_);
    run();
}

void VirtualDevice::tick(qint64 now_us) {
    now_ = std::max(now_, now_us);
    run();
}

std::optional<qint64> VirtualDevice::next_wake_us() const {
    if (line_down_)
        return std::nullopt;
    std::optional<qint64> next;
    const auto consider = [&next](std::optional<qint64> t) {
        if (t && (!next || *t < *next))
            next = t;
    };
    consider(out_line_.due_us(1));
    // An XOFF or XON must act when it crosses, even if the coroutine is not waiting for input.
    if (xon_xoff_)
        consider(in_line_.due_us(1));
    if (!root_started_)
        consider(now_);
    if (park_.handle) {
        if (park_.deadline_us >= 0)
            consider(park_.deadline_us);
        // With 5 bytes wanted and 2 buffered, the third byte on the line is the one that ends the
        // wait.
        if (park_.bytes > available())
            consider(in_line_.due_us(park_.bytes - available()));
    }
    return next;
}

void VirtualDevice::set_line_rate(LineRate rate, qint64 now_us) {
    now_ = std::max(now_, now_us);
    // Hands over what fell due at the old rate; set_byte_us() discards the bytes it finds due.
    run();
    rate_ = rate;
    in_line_.set_byte_us(rate.byte_us(), now_);
    out_line_.set_byte_us(rate.byte_us(), now_);
}

void VirtualDevice::execute(DeviceMode mode, qint64 now_us) {
    now_ = std::max(now_, now_us);
    if (line_down_)
        return;
    in_.clear();
    in_head_ = 0;
    in_line_.clear();
    event(QStringLiteral("execute: %1").arg(mode_name(mode)));
    start_root(mode);
    run();
}

void VirtualDevice::reconnect(qint64 now_us) {
    now_ = std::max(now_, now_us);
    if (!line_down_)
        return;
    line_down_ = false;
    silent_ = false;
    bytes_pushed_ = 0;
    // Left on, the fault would cut the line again after as many bytes.
    config_.faults.drop_after_bytes = -1;
    event(QStringLiteral("line back"));
    start_root(DeviceMode::PcLink);
    run();
}

void VirtualDevice::start_root(DeviceMode mode) {
    park_ = {};
    root_ = {};
    mode_ = mode;
    at_rest_ = false;
    xon_xoff_ = false;
    out_line_.set_held(false, now_);
    switch (mode) {
    case DeviceMode::PcLink:
        root_ = serve_pclink();
        break;
    case DeviceMode::TextSend:
        root_ = send_text();
        break;
    case DeviceMode::TextReceive:
        root_ = receive_text();
        break;
    case DeviceMode::FramedSend:
        root_ = send_framed();
        break;
    case DeviceMode::FramedReceive:
        root_ = receive_framed();
        break;
    }
    // The task is created suspended and run() starts it, so the constructor runs no protocol code
    // before the host has set its hooks.
    root_started_ = false;
}

void VirtualDevice::run() {
    if (running_)
        return;
    running_ = true;
    for (;;) {
        move_in();
        move_out();
        if (line_down_)
            break;
        if (!root_started_) {
            root_started_ = true;
            root_.start();
            continue;
        }
        if (root_.done()) {
            if (root_.error())
                event(QStringLiteral("%1 ended on an error").arg(mode_name(mode_)));
            start_root(DeviceMode::PcLink);
            continue;
        }
        if (!park_.handle || !satisfied(park_))
            break;
        const auto h = park_.handle;
        // Cleared before resuming, because the coroutine stores its next wait here while it runs;
        // clearing afterwards would lose it.
        park_ = {};
        h.resume();
    }
    running_ = false;
}

bool VirtualDevice::satisfied(const Wait& w) const {
    if (w.bytes > 0 && available() >= w.bytes)
        return true;
    if (w.drained && out_line_.empty())
        return true;
    return w.deadline_us >= 0 && now_ >= w.deadline_us;
}

void VirtualDevice::move_in() {
    QByteArray due = in_line_.take_due(now_);
    if (due.isEmpty())
        return;
    if (xon_xoff_) {
        for (char c : due) {
            if (c == kXoff) {
                // Bytes already due still go out before the hold, since a held line gives up
                // nothing.
                move_out();
                out_line_.set_held(true, now_);
            } else if (c == kXon) {
                out_line_.set_held(false, now_);
            }
        }
        due.replace(kXoff, QByteArray()).replace(kXon, QByteArray());
    }
    if (in_head_ > 0 && in_head_ == in_.size()) {
        in_.clear();
        in_head_ = 0;
    }
    in_.append(due);
}

void VirtualDevice::move_out() {
    const QByteArray due = out_line_.take_due(now_);
    if (due.isEmpty())
        return;
    stats_.bytes_to_pc += due.size();
    if (on_output)
        on_output(due);
    if (out_line_.empty()) {
        last_out_done_us_ = rate_.baud > 0 ? out_line_.line_free_us() : static_cast<double>(now_);
        if (output_written_us)
            last_out_done_us_ =
                std::max(last_out_done_us_, static_cast<double>(output_written_us()));
        awaiting_answer_ = !at_rest_;
        // The cut waits until the last permitted byte has crossed.
        if (dropping_)
            drop_line();
    }
}

QByteArray VirtualDevice::take(qsizetype n) {
    n = std::min(n, available());
    QByteArray bytes = in_.mid(in_head_, n);
    in_head_ += n;
    if (in_head_ == in_.size()) {
        in_.clear();
        in_head_ = 0;
    } else if (in_head_ > 65536 && in_head_ * 2 > in_.size()) {
        in_.remove(0, in_head_);
        in_head_ = 0;
    }
    return bytes;
}

// Needs at least one buffered byte, so callers wait for it first.
char VirtualDevice::take_byte() {
    const char c = in_[in_head_];
    ++in_head_;
    if (in_head_ == in_.size()) {
        in_.clear();
        in_head_ = 0;
    }
    return c;
}

void VirtualDevice::unread(char byte) {
    // While taken bytes still sit before the head, the last slot is written again; once the buffer
    // has been emptied and reset, the byte goes in at the front.
    if (in_head_ > 0) {
        --in_head_;
        in_[in_head_] = byte;
    } else {
        in_.prepend(byte);
    }
}

void VirtualDevice::send_raw(const QByteArray& bytes) {
    if (line_down_ || silent_ || dropping_ || bytes.isEmpty())
        return;
    QByteArray out = bytes;
    const DeviceFaults& f = config_.faults;
    if (f.silence_after_bytes >= 0 && bytes_pushed_ + out.size() >= f.silence_after_bytes) {
        out.truncate(std::max<qint64>(0, f.silence_after_bytes - bytes_pushed_));
        silent_ = true;
        event(QStringLiteral("falls silent after %1 bytes").arg(f.silence_after_bytes));
    }
    // With a limit of 100 and 95 bytes sent, a send of 10 is cut to 5 and the line drops once they
    // cross. The silence limit is applied first, so this test sees the shortened output.
    if (f.drop_after_bytes >= 0 && bytes_pushed_ + out.size() >= f.drop_after_bytes) {
        out.truncate(std::max<qint64>(0, f.drop_after_bytes - bytes_pushed_));
        dropping_ = true;
    }
    bytes_pushed_ += out.size();
    out_line_.push(out, now_);
    // With nothing left on the line, move_out() has no byte to deliver and would not reach its own
    // drop.
    if (dropping_ && out_line_.empty())
        drop_line();
}

void VirtualDevice::drop_line() {
    dropping_ = false;
    line_down_ = true;
    in_line_.clear();
    in_.clear();
    in_head_ = 0;
    event(QStringLiteral("line dropped"));
    if (on_line_dropped)
        on_line_dropped();
}

void VirtualDevice::send_frame_bytes(const QByteArray& frame) {
    ++frames_sent_;
    if (config_.faults.noise.hits(frames_sent_)) {
        send_raw(config_.faults.noise_bytes);
        event(QStringLiteral("noise before frame %1").arg(frames_sent_));
    }
    send_raw(frame);
}

void VirtualDevice::event(const QString& line) {
    if (on_event)
        on_event(line);
}

// Adds the line time of the bytes: 100 bytes at 9600 baud and 10 bits per byte add about 104 ms,
// and an unpaced line adds nothing.
qint64 VirtualDevice::scaled_timeout(qsizetype bytes) const {
    return config_.pc_answer_timeout_us +
           static_cast<qint64>(static_cast<double>(bytes) * in_line_.byte_us());
}

} // namespace korinte::sim
