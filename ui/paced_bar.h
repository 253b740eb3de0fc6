#pragma once

#include "ui/reading_pace.h"

#include <QProgressBar>

namespace korinte {

// A progress bar that a screen reader hears at a human pace. QProgressBar tells the
// accessibility bus every value it is set to; this one paints the value shown at once and takes
// it as its own value, which is what a reader hears, at the reading pace.
class PacedBar : public QProgressBar {
    Q_OBJECT
public:
    using Clock = ReadingPace::Clock;

    PacedBar(int interval_ms, QWidget* parent, Clock now_ms = {});

    // Shows the value; the reader hears it now or when the interval is up.
    void show_value(int value);
    // The value on screen; value() is the one the reader has heard.
    int shown_value() const { return shown_; }
    // The reader hears the value shown now (a transfer's start or end).
    void settle() { pace_.settle(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int shown_ = 0;
    ReadingPace pace_;
};

} // namespace korinte
