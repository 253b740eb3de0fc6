#include "ui/paced_reading.h"

#include <QElapsedTimer>
#include <algorithm>

namespace korinte {

namespace {

PacedReading::Clock process_clock() {
    return [started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }()] { return started.elapsed(); };
}

// An empty name would hand the label back to its text, and to a report of every change.
QString reading_of(const QString& text) {
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

} // namespace

PacedReading::PacedReading(QLabel* label, int interval_ms, QObject* parent, Clock now_ms)
    : QObject(parent), label_(label), interval_ms_(interval_ms),
      now_ms_(now_ms ? std::move(now_ms) : process_clock()) {
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &PacedReading::tell);
    // A name set once stops the label from telling the reader of each new text by itself.
    label_->setAccessibleName(reading_of(label_->text()));
}

void PacedReading::set_text(const QString& text) {
    if (!label_)
        return;
    label_->setText(text);
    if (label_->accessibleName() == reading_of(text)) {
        later_.stop();
        return;
    }
    const qint64 since = now_ms_() - told_at_;
    if (since >= interval_ms_) {
        tell();
        return;
    }
    if (!later_.isActive())
        later_.start(static_cast<int>(std::max<qint64>(1, interval_ms_ - since)));
}

void PacedReading::settle() {
    tell();
}

void PacedReading::tell() {
    later_.stop();
    if (!label_)
        return;
    told_at_ = now_ms_();
    const QString text = reading_of(label_->text());
    if (label_->accessibleName() != text)
        label_->setAccessibleName(text);
}

} // namespace korinte
