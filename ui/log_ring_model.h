#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace korinte {

// The newest `capacity` lines of a log, at constant cost per line however many are added.
// Lines go into a fixed-size ring at once; the rows a view sees follow in batches (one removal
// from the front and one insertion at the end), applied at most every `batch_ms` while a view
// watches and not at all while the log is out of view, so a long transfer that logs a few lines
// a block does not lay the list out again for every line.
class LogRingModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LogRingModel(int capacity, QObject* parent = nullptr, int batch_ms = 100);

    void append(const QString& line);
    void clear();
    // Every line held, oldest first, including those the rows do not show yet.
    QStringList lines() const;
    int line_count() const { return size_; }
    int capacity() const { return static_cast<int>(ring_.size()); }

    // Brings the rows up to date with the ring now.
    void apply_pending();
    // While out of view, no rows change; coming into view applies what was added meanwhile.
    void set_in_view(bool in_view);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const QString& line_at(int i) const; // 0 = oldest line held
    void schedule_apply();

    QList<QString> ring_;
    int head_ = 0; // ring index of the oldest line held
    int size_ = 0; // lines held
    // Lines are numbered from the first ever appended; the rows show shown_ lines from
    // shown_first_ as they were when the rows were last brought up to date.
    qint64 appended_ = 0;
    qint64 shown_first_ = 0;
    int shown_ = 0;
    bool in_view_ = true;
    QTimer batch_timer_;
};

} // namespace korinte
