#include "ui/paced_reading.h"

namespace korinte {

namespace {

// An empty name would hand the label back to its text, and to a report of every change.
QString reading_of(const QString& text) {
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

} // namespace

PacedReading::PacedReading(QLabel* label, int interval_ms, QObject* parent, Clock now_ms)
    : QObject(parent), label_(label),
      pace_(
          interval_ms, [this] { tell(); }, nullptr, std::move(now_ms)) {
    // A name set once stops the label from telling the reader of each new text by itself.
    label_->setAccessibleName(reading_of(label_->text()));
}

void PacedReading::set_text(const QString& text) {
    if (!label_)
        return;
    label_->setText(text);
    if (label_->accessibleName() == reading_of(text))
        pace_.unchanged();
    else
        pace_.changed();
}

void PacedReading::tell() {
    if (!label_)
        return;
    const QString text = reading_of(label_->text());
    if (label_->accessibleName() != text)
        label_->setAccessibleName(text);
}

} // namespace korinte
