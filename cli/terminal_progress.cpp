/*
 * Draws the transfer monitor as one terminal line. A start report resets the totals and the clock,
 * progress reports add to them, and draw puts heading and progress_line together, at a limited
 * rate unless forced. finish_line must come before other output, as the drawn line has no newline.
 */
#include "cli/terminal_progress.h"

#include "link/monitor_view.h"

#include <algorithm>
#include <cmath>

namespace korinte::cli {

namespace {

// A redraw at most this often: a terminal that draws every block slows a fast transfer.
constexpr qint64 kRedrawMs = 100;

// Rounds before splitting, so 59.6 gives "1:00", not "0:60". Minutes are not folded into hours:
// 3725 gives "62:05".
QString duration(double seconds) {
    const qint64 s = std::llround(std::max(0.0, seconds));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString TerminalProgress::progress_line(qint64 done, qint64 total, double seconds, int width) {
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    QString line;
    if (total > 0) {
        // Capped so that filled never exceeds width, which would make the dots' count negative.
        // With 512 of 2048 and width 24, 6 marks are filled. The figures after the bar show done
        // uncapped.
        const qint64 shown = std::min(done, total);
        const int filled = static_cast<int>(shown * width / total);
        line = QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
               QString(width - filled, QLatin1Char('.')) + QStringLiteral("] ") +
               QStringLiteral("%1/%2 B").arg(done).arg(total);
    } else {
        line = QStringLiteral("%1 B").arg(done);
    }
    line += QStringLiteral("  %1 B/s").arg(std::llround(rate));
    if (total > 0 && rate > 0 && done < total)
        line += QStringLiteral("  %1 left").arg(duration(static_cast<double>(total - done) / rate));
    return line;
}

QString TerminalProgress::heading() const {
    QString text = label_.isEmpty() ? QString() : label_ + QLatin1Char(' ');
    int index = batch_index_;
    int count = batch_count_;
    // A batch counted from the reports replaces the one from set_batch. The file in progress is
    // one past those done, capped so that after the last of 3 it stays 3/3.
    if (files_total_ > 1) {
        index = std::min(files_done_ + 1, files_total_);
        count = files_total_;
    }
    if (count > 1)
        text += QStringLiteral("%1/%2 ").arg(index).arg(count);
    return text;
}

void TerminalProgress::update_monitor(MonitorMode mode, qint32& bytes, qint32 total_bytes,
                                      qint32 count, qint16 total_count) {
    if (on_report_)
        on_report_();
    switch (mode) {
    case MonitorMode::kSendStart:
    case MonitorMode::kReceiveStart:
        done_ = 0;
        total_ = total_bytes;
        files_done_ = 0;
        files_total_ = total_count;
        started_.start();
        last_draw_ms_ = -1;
        draw(true);
        break;
    case MonitorMode::kSendProgress:
    case MonitorMode::kReceiveProgress:
        if (!started_.isValid())
            started_.start();
        files_done_ += count;
        // bytes carries this report's increment in and the running total out, so it must be added
        // before it is overwritten.
        done_ += bytes;
        bytes = monitor_bytes(done_);
        draw(false);
        break;
    default:
        draw(true);
        break;
    }
}

void TerminalProgress::draw(bool force) {
    if (!on_terminal_)
        return;
    const qint64 now = started_.isValid() ? started_.elapsed() : 0;
    if (!force && last_draw_ms_ >= 0 && now - last_draw_ms_ < kRedrawMs)
        return;
    last_draw_ms_ = now;
    write_(QStringLiteral("\r\x1b[K") + heading() +
           progress_line(done_, total_, static_cast<double>(now) / 1000.0));
    drawn_ = true;
}

void TerminalProgress::finish_line() {
    if (!drawn_)
        return;
    // Forced, so figures held back by the redraw limit still show in the line that stays.
    draw(true);
    write_(QStringLiteral("\n"));
    drawn_ = false;
}

} // namespace korinte::cli
