/*
 * Queues view updates and passes them to the target view on flush. HeldLinkView keeps each call as
 * a closure and replays them in order, while HeldMonitor merges progress reports into sums.
 * HeldMonitor registers itself with the channel, and its destructor uses both channel and target,
 * so both must outlive it.
 */
#include "link/held_views.h"

#include "link/serial_channel.h"

namespace korinte {

void HeldLinkView::set_send_lamp(bool active) {
    held_.append([active](LinkView& v) { v.set_send_lamp(active); });
}

void HeldLinkView::set_receive_lamp(bool active) {
    held_.append([active](LinkView& v) { v.set_receive_lamp(active); });
}

void HeldLinkView::append_log(const QString& line) {
    held_.append([line](LinkView& v) { v.append_log(line); });
}

void HeldLinkView::show_block_no(const QString& text) {
    held_.append([text](LinkView& v) { v.show_block_no(text); });
}

void HeldLinkView::flush() {
    // Taken first: a view that lets events run could otherwise see the list change under it.
    const QList<std::function<void(LinkView&)>> held = std::move(held_);
    // A moved-from list has no guaranteed content; clearing it gives updates queued during the
    // replay an empty list to wait in.
    held_.clear();
    for (const auto& show : held)
        show(target_);
}

HeldMonitor::HeldMonitor(SerialChannel& channel, MonitorView& target)
    : channel_(channel), target_(target) {
    channel_.hold_views(this);
}

HeldMonitor::~HeldMonitor() {
    flush();
    channel_.release_views(this);
}

void HeldMonitor::update_monitor(MonitorMode mode, qint32& bytes, qint32 total_bytes, qint32 count,
                                 qint16 total_count) {
    if (mode == MonitorMode::kSendProgress || mode == MonitorMode::kReceiveProgress) {
        // Send and receive amounts must not end up in one sum.
        if (held_mode_ && *held_mode_ != mode)
            flush();
        held_mode_ = mode;
        held_bytes_ += bytes;
        held_count_ += count;
        // This total runs on across flushes, unlike held_bytes_: after a start, reports of 512 and
        // 100 hand back 512 and 612, and reach the target as one report of 612 if no flush falls
        // between.
        done_bytes_ += bytes;
        bytes = done_bytes_;
        return;
    }
    flush();
    if (mode == MonitorMode::kSendStart || mode == MonitorMode::kReceiveStart) {
        done_bytes_ = 0;
        total_bytes_ = total_bytes;
    } else if (mode == MonitorMode::kSendEnd) {
        done_bytes_ = total_bytes_;
    }
    target_.update_monitor(mode, bytes, total_bytes, count, total_count);
}

void HeldMonitor::compute_rate(qint32 start_seconds, qint32 end_seconds, qint32 bytes) {
    flush();
    target_.compute_rate(start_seconds, end_seconds, bytes);
}

void HeldMonitor::flush() {
    if (!held_mode_)
        return;
    const MonitorMode mode = *held_mode_;
    qint32 bytes = held_bytes_;
    const qint32 count = held_count_;
    // Emptied before the target is called, so a flush arriving during that call finds nothing and
    // cannot report the same bytes twice.
    held_mode_.reset();
    held_bytes_ = 0;
    held_count_ = 0;
    target_.update_monitor(mode, bytes, 0, count, 0);
}

} // namespace korinte
