#pragma once

#include "ui/reading_pace.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <initializer_list>
#include <limits>

namespace korinte {

// Fields that change faster than the eye can follow, repainted at most once an interval with
// their latest state. A changed field is held (its updates off) and repaints with the next
// release: at the next pass of the event loop when the interval since the last one is up, else
// when it is; release_now() repaints at once (a transfer's start and end). The event loop runs
// when the link waits for the device, so every change of one frame is shown by one release.
// Only the changed fields are held and repainted, each by itself.
class RepaintPace : public QObject {
    Q_OBJECT
public:
    using Clock = ReadingPace::Clock;

    RepaintPace(int interval_ms, QObject* parent, Clock now_ms = {});

    // The fields are about to change.
    void changing(std::initializer_list<QWidget*> fields);
    // Every held field repaints itself with its last state now.
    void release_now();
    bool holding() const { return !held_.isEmpty(); }
    // Milliseconds until the held fields are released; -1 when none are held.
    int release_in_ms() const { return later_.isActive() ? later_.interval() : -1; }
    int interval_ms() const { return interval_ms_; }

private:
    qint64 ms_left() const;
    void interval_up();
    void release();

    int interval_ms_;
    Clock now_ms_;
    qint64 painted_at_ = std::numeric_limits<qint64>::min() / 2;
    QTimer later_;
    QList<QPointer<QWidget>> held_;
};

} // namespace korinte
