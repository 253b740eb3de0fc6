/*
 * Models a serial line by reckoning, at each call, how many queued bytes have crossed since the
 * first waiting one started. push() sets that start on an idle line, take_due() moves it on, and
 * due_us() predicts from it, so a caller can sleep until the next byte. Taken bytes stay in the
 * buffer behind an offset until enough have gathered to be worth removing.
 */
#include "sim/core/paced_queue.h"

#include <algorithm>
#include <cmath>

namespace korinte::sim {

void PacedQueue::set_byte_us(double byte_us, qint64 now_us) {
    take_due(now_us);
    byte_us_ = byte_us;
    head_start_us_ = std::max(head_start_us_, static_cast<double>(now_us));
}

void PacedQueue::push(const QByteArray& bytes, qint64 now_us) {
    if (bytes.isEmpty())
        return;
    if (empty()) {
        buf_.clear();
        head_ = 0;
        head_start_us_ = std::max(line_free_us_, static_cast<double>(now_us));
    }
    buf_.append(bytes);
}

QByteArray PacedQueue::take_due(qint64 now_us) {
    if (empty() || held_)
        return {};
    qsizetype n = size();
    if (byte_us_ > 0) {
        // The epsilon makes a byte due at exactly the time due_us() gave for it.
        const double crossed =
            std::floor((static_cast<double>(now_us) - head_start_us_) / byte_us_ + 1e-9);
        if (crossed < 1)
            return {};
        n = std::min(n, static_cast<qsizetype>(crossed));
        // Moves on by whole byte times, not to now: with 1000 us per byte and a start at 0, a call
        // at 2500 takes two bytes and the third stays due at 3000.
        head_start_us_ += static_cast<double>(n) * byte_us_;
        line_free_us_ = head_start_us_;
    } else {
        line_free_us_ = static_cast<double>(now_us);
    }
    QByteArray due = buf_.mid(head_, n);
    head_ += n;
    if (empty()) {
        buf_.clear();
        head_ = 0;
    } else if (head_ > 65536 && head_ * 2 > buf_.size()) {
        buf_.remove(0, head_);
        head_ = 0;
    }
    return due;
}

std::optional<qint64> PacedQueue::due_us(qsizetype k) const {
    if (k < 1 || k > size() || held_)
        return std::nullopt;
    if (byte_us_ <= 0)
        return static_cast<qint64>(std::ceil(head_start_us_));
    return static_cast<qint64>(std::ceil(head_start_us_ + static_cast<double>(k) * byte_us_));
}

void PacedQueue::clear() {
    buf_.clear();
    head_ = 0;
    held_ = false;
}

void PacedQueue::set_held(bool held, qint64 now_us) {
    if (held == held_)
        return;
    if (held) {
        held_ = true; // callers take what was due before they hold the line
    } else {
        held_ = false;
        // Held time does not count as crossing; the first waiting byte takes a full byte time from
        // the release.
        head_start_us_ = std::max(head_start_us_, static_cast<double>(now_us));
    }
}

} // namespace korinte::sim
