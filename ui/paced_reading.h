#pragma once

#include "ui/reading_pace.h"

#include <QLabel>
#include <QPointer>
#include <QString>

namespace korinte {

// A label that a screen reader hears at a human pace. A transfer's counters change with every
// block; each change told to the accessibility bus costs the window a message and, when a reader
// asks back for the name, a reply, and no one can listen to forty numbers a second. The text on
// screen changes at once; the accessible name follows it at the reading pace.
class PacedReading : public QObject {
    Q_OBJECT
public:
    using Clock = ReadingPace::Clock;

    PacedReading(QLabel* label, int interval_ms, QObject* parent, Clock now_ms = {});

    // Shows the text; the reader hears it now or when the interval is up.
    void set_text(const QString& text);
    // The reader hears the text shown now (a transfer's start or end).
    void settle() { pace_.settle(); }

    QLabel* label() const { return label_; }

private:
    void tell();

    QPointer<QLabel> label_;
    ReadingPace pace_;
};

} // namespace korinte
