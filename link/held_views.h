#pragma once

#include "link/link_view.h"
#include "link/monitor_view.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace korinte {

class SerialChannel;

// View updates the link holds back while the device may be owed an answer. The channel shows
// them right after its next write (the answer is then on its way) or before it waits for the
// device, whichever comes first, so the line never waits for the window.
class HeldViews {
public:
    virtual ~HeldViews() = default;
    virtual void flush() = 0;
};

// The lamps, the log and the block number, shown in the order they were set.
class HeldLinkView : public LinkView, public HeldViews {
public:
    explicit HeldLinkView(LinkView& target) : target_(target) {}

    void set_send_lamp(bool active) override;
    void set_receive_lamp(bool active) override;
    void append_log(const QString& line) override;
    void show_block_no(const QString& text) override;
    void flush() override;
    bool holding() const { return !held_.isEmpty(); }

private:
    LinkView& target_;
    QList<std::function<void(LinkView&)>> held_;
};

// A transfer's monitor while it runs: progress reports (modes 1 and 4) add up into one report
// shown at the channel's next write or wait; every other mode shows what is held and then
// itself at once. Registered with the channel for its lifetime; shows the rest when it ends.
class HeldMonitor : public MonitorView, public HeldViews {
public:
    HeldMonitor(SerialChannel& channel, MonitorView& target);
    ~HeldMonitor() override;
    HeldMonitor(const HeldMonitor&) = delete;
    HeldMonitor& operator=(const HeldMonitor&) = delete;

    // In modes 1 and 4 bytes comes back holding the bytes reported since the last start
    // (modes 0 and 3), as the monitor will show them.
    void update_monitor(MonitorMode mode, qint32& bytes, qint32 total_bytes, qint32 count,
                        qint16 total_count) override;
    void compute_rate(qint32 start_seconds, qint32 end_seconds, qint32 bytes) override;
    void flush() override;

private:
    SerialChannel& channel_;
    MonitorView& target_;
    std::optional<MonitorMode> held_mode_; // a progress mode while reports are held
    qint32 held_bytes_ = 0;
    qint32 held_count_ = 0;
    qint32 done_bytes_ = 0;
    qint32 total_bytes_ = 0;
};

} // namespace korinte
