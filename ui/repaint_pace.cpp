#include "ui/repaint_pace.h"

#include "ui/process_clock.h"

#include <algorithm>

namespace korinte {

RepaintPace::RepaintPace(int interval_ms, QObject* parent, Clock now_ms)
    : QObject(parent), interval_ms_(interval_ms),
      now_ms_(now_ms ? std::move(now_ms) : process_clock()) {
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &RepaintPace::interval_up);
}

void RepaintPace::changing(std::initializer_list<QWidget*> fields) {
    for (QWidget* field : fields) {
        if (field->updatesEnabled()) {
            field->setUpdatesEnabled(false);
            held_.append(field);
        }
    }
    if (held_.isEmpty())
        return;
    // Also restarted when the interval is up already: the timer may wait behind a busy loop.
    const qint64 left = ms_left();
    if (!later_.isActive() || left == 0)
        later_.start(static_cast<int>(left));
}

qint64 RepaintPace::ms_left() const {
    return std::clamp<qint64>(interval_ms_ - (now_ms_() - painted_at_), 0, interval_ms_);
}

// A timer may run a little early; the fields are never repainted sooner than the interval.
void RepaintPace::interval_up() {
    if (const qint64 left = ms_left(); left > 0) {
        later_.start(static_cast<int>(left));
        return;
    }
    release();
}

void RepaintPace::release_now() {
    release();
}

void RepaintPace::release() {
    later_.stop();
    painted_at_ = now_ms_();
    // Taken first: a field's repaint may run events that report the next change.
    const QList<QPointer<QWidget>> held = std::move(held_);
    held_.clear();
    for (QWidget* field : held)
        if (field)
            field->setUpdatesEnabled(true);
}

} // namespace korinte
