#pragma once

#include <QByteArray>
#include <optional>

namespace korinte::sim {

// Bytes crossing one direction of the serial line. Paced, a byte has crossed one byte time after
// the one before it (or after it was queued, on an idle line); unpaced, everything crosses at once.
// Times are microseconds of the host's clock.
class PacedQueue {
public:
    // 0 makes the line unpaced.
    void set_byte_us(double byte_us, qint64 now_us);
    double byte_us() const { return byte_us_; }

    void push(const QByteArray& bytes, qint64 now_us);
    // Removes and returns the bytes that have crossed by now.
    QByteArray take_due(qint64 now_us);
    // When the k-th waiting byte (from 1) will have crossed; nullopt when fewer are waiting or
    // the line is held.
    std::optional<qint64> due_us(qsizetype k) const;
    qsizetype size() const { return buf_.size() - head_; }
    bool empty() const { return size() == 0; }
    void clear();

    // A held line (XOFF) lets nothing cross until released.
    void set_held(bool held, qint64 now_us);
    bool held() const { return held_; }
    // When the last byte that crossed had finished crossing.
    double line_free_us() const { return line_free_us_; }

private:
    QByteArray buf_;
    qsizetype head_ = 0;
    double byte_us_ = 0;
    double head_start_us_ = 0; // when the first waiting byte started (or starts) to cross
    double line_free_us_ = 0;  // when the last byte that crossed had finished
    bool held_ = false;
};

} // namespace korinte::sim
