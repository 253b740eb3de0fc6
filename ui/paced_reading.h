#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <limits>

namespace korinte {

// A label that a screen reader hears at a human pace. A transfer's counters change with every
// block; each change told to the accessibility bus costs the window a message and, when a reader
// asks back for the name, a reply, and no one can listen to forty numbers a second. The text on
// screen changes at once; the accessible name follows it at most once per interval (a change
// after a quiet interval at once, later ones with the latest text when the interval is up), and
// at once on settle().
class PacedReading : public QObject {
    Q_OBJECT
public:
    // Milliseconds of a monotonic clock; the default is the process's own.
    using Clock = std::function<qint64()>;

    PacedReading(QLabel* label, int interval_ms, QObject* parent, Clock now_ms = {});

    // Shows the text; the reader hears it now or when the interval is up.
    void set_text(const QString& text);
    // The reader hears the text shown now (a transfer's start or end).
    void settle();

    QLabel* label() const { return label_; }

private:
    void tell();

    QPointer<QLabel> label_;
    int interval_ms_;
    Clock now_ms_;
    qint64 told_at_ = std::numeric_limits<qint64>::min() / 2;
    QTimer later_;
};

} // namespace korinte
