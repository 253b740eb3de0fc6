/*
 * Stores lines in a ring at once and tells the view about them later. append writes the line and
 * starts a single-shot timer; apply_pending then compares the lines held with the rows shown and
 * announces the difference. Both sides use the running line number, so the oldest line held is
 * number appended_ - size_. Between batches ring and rows may disagree, which data() has to allow
 * for.
 */
#include "ui/log_ring_model.h"

#include <algorithm>

namespace korinte {

LogRingModel::LogRingModel(int capacity, QObject* parent, int batch_ms)
    : QAbstractListModel(parent) {
    // At least one slot, because the ring indexes are taken modulo the capacity.
    ring_.resize(std::max(1, capacity));
    batch_timer_.setSingleShot(true);
    batch_timer_.setInterval(batch_ms);
    connect(&batch_timer_, &QTimer::timeout, this, &LogRingModel::apply_pending);
}

void LogRingModel::append(const QString& line) {
    const int cap = capacity();
    if (size_ < cap) {
        ring_[(head_ + size_) % cap] = line;
        ++size_;
    } else {
        // The ring is full, so the newest line replaces the oldest. With three slots and head_ 0,
        // the fourth line goes into slot 0 and head_ becomes 1.
        ring_[head_] = line;
        head_ = (head_ + 1) % cap;
    }
    ++appended_;
    schedule_apply();
}

void LogRingModel::clear() {
    batch_timer_.stop();
    beginResetModel();
    for (QString& line : ring_)
        line.clear();
    head_ = 0;
    size_ = 0;
    // The line numbering runs on after clearing, so the next line appended has exactly this
    // number.
    shown_first_ = appended_;
    shown_ = 0;
    endResetModel();
}

QStringList LogRingModel::lines() const {
    QStringList all;
    all.reserve(size_);
    for (int i = 0; i < size_; ++i)
        all.append(line_at(i));
    return all;
}

const QString& LogRingModel::line_at(int i) const {
    return ring_[(head_ + i) % capacity()];
}

void LogRingModel::schedule_apply() {
    // A running timer is not restarted, or steady logging would put the batch off again and again.
    if (in_view_ && !batch_timer_.isActive())
        batch_timer_.start();
}

void LogRingModel::apply_pending() {
    batch_timer_.stop();
    const qint64 first = appended_ - size_;
    if (first == shown_first_ && size_ == shown_)
        return;
    if (shown_ == 0)
        shown_first_ = first;
    const qint64 gone = first - shown_first_;
    if (shown_ > 0 && gone >= shown_) {
        // None of the rows shown is still held: the view starts again with the ring.
        beginResetModel();
        shown_first_ = first;
        shown_ = size_;
        endResetModel();
        return;
    }
    if (gone > 0) {
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(gone) - 1);
        // The counters change between the begin and end calls, as Qt's models require, so rowCount
        // matches what the view has been told.
        shown_first_ = first;
        shown_ -= static_cast<int>(gone);
        endRemoveRows();
    }
    const int added = size_ - shown_;
    if (added > 0) {
        beginInsertRows(QModelIndex(), shown_, shown_ + added - 1);
        shown_ = size_;
        endInsertRows();
    }
}

void LogRingModel::set_in_view(bool in_view) {
    if (in_view_ == in_view)
        return;
    in_view_ = in_view;
    if (in_view_)
        apply_pending();
    else
        batch_timer_.stop();
}

int LogRingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

QVariant LogRingModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_ ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    // A row whose line the ring has overwritten since the rows were last updated shows nothing
    // until the next batch removes it.
    const qint64 line = shown_first_ + index.row() - (appended_ - size_);
    if (line < 0)
        return QString();
    return line_at(static_cast<int>(line));
}

} // namespace korinte
