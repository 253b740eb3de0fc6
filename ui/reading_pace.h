#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <limits>

namespace korinte {

// When a screen reader is told of a value that changes faster than anyone can listen: a change
// after a quiet interval is told at once, later ones once the interval is up (the latest value
// then), and everything at once on settle(). The owner shows each value at once and says how to
// tell the reader of the one shown.
class ReadingPace : public QObject {
    Q_OBJECT
public:
    // Milliseconds of a monotonic clock; the default is the process's own.
    using Clock = std::function<qint64()>;

    ReadingPace(int interval_ms, std::function<void()> tell, QObject* parent, Clock now_ms = {});

    // The value shown differs from the one the reader heard.
    void changed();
    // The value shown is the one the reader heard: nothing is left to tell.
    void unchanged() { later_.stop(); }
    // The reader is told of the value shown now (a transfer's start or end).
    void settle();

private:
    std::function<void()> tell_;
    int interval_ms_;
    Clock now_ms_;
    qint64 told_at_ = std::numeric_limits<qint64>::min() / 2;
    QTimer later_;
};

} // namespace korinte
