/*
 * Limits how often tell_ is called: changed() calls it at once when interval_ms_ has passed since
 * told_at_, and otherwise leaves the call to one single-shot timer. Both ways end in settle(),
 * which starts the next interval.
 */
#include "ui/reading_pace.h"

#include "ui/process_clock.h"

#include <algorithm>

namespace korinte {

ReadingPace::ReadingPace(int interval_ms, std::function<void()> tell, QObject* parent, Clock now_ms)
    : QObject(parent), tell_(std::move(tell)), interval_ms_(interval_ms),
      now_ms_(now_ms ? std::move(now_ms) : process_clock()) {
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &ReadingPace::settle);
}

void ReadingPace::changed() {
    // told_at_ starts far in the past, so the first change is told at once; half the minimum keeps
    // this subtraction from overflowing.
    const qint64 since = now_ms_() - told_at_;
    if (since >= interval_ms_) {
        settle();
        return;
    }
    // With an interval of 1000 and 300 ms gone, the timer gets 700. A running timer is not
    // restarted, or steady changes would keep putting the telling off.
    if (!later_.isActive())
        later_.start(static_cast<int>(std::max<qint64>(1, interval_ms_ - since)));
}

void ReadingPace::settle() {
    later_.stop();
    // The time is set before tell_ runs, so a change reported from inside tell_ waits for the next
    // interval.
    told_at_ = now_ms_();
    tell_();
}

} // namespace korinte
