#pragma once

#include "link/monitor_view.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace korinte::cli {

// The transfer monitor on standard error. On a terminal: one line redrawn in place with a bar,
// the bytes, the rate and the time left (when the total is known). Elsewhere nothing: the
// command writes one line per file itself.
class TerminalProgress : public MonitorView {
public:
    using Writer = std::function<void(const QString&)>;
    TerminalProgress(bool on_terminal, Writer write)
        : on_terminal_(on_terminal), write_(std::move(write)) {}

    void update_monitor(MonitorMode mode, qint32& bytes, qint32 total_bytes, qint32 count,
                        qint16 total_count) override;
    void compute_rate(qint32, qint32, qint32) override {}

    // Called at every report, before anything is drawn (the command line's interrupt check).
    void set_on_report(std::function<void()> on_report) { on_report_ = std::move(on_report); }
    // Ends the line drawn in place, so the next message starts on a line of its own.
    void finish_line();
    // What the line names before its figures: the file being moved, and where it stands in a
    // batch (index counts from 1; a count of 1 or less shows no batch).
    void set_label(const QString& label) { label_ = label; }
    void set_batch(int index, int count) {
        batch_index_ = index;
        batch_count_ = count;
    }
    // The label and the batch as the line begins with them ("S1:MEMO.TXT 3/10 ").
    QString heading() const;
    qint64 done_bytes() const { return done_; }

    // The line drawn for these figures; width is the bar's width in characters.
    static QString progress_line(qint64 done, qint64 total, double seconds, int width = 24);

private:
    void draw(bool force);

    bool on_terminal_;
    Writer write_;
    std::function<void()> on_report_;
    QElapsedTimer started_;
    qint64 last_draw_ms_ = -1;
    qint64 done_ = 0;
    qint64 total_ = 0;
    bool drawn_ = false;
    QString label_;
    int batch_index_ = 0;
    int batch_count_ = 0;
    // A batch the logic counts itself (a backup, a restore): the files it has reported done.
    int files_done_ = 0;
    int files_total_ = 0;
};

} // namespace korinte::cli
