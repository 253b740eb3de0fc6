#pragma once

#include "link/monitor_view.h"
#include "ui/eliding_label.h"
#include "ui/lamp.h"
#include "ui/paced_bar.h"
#include "ui/paced_reading.h"
#include "ui/repaint_pace.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace korinte {

class PanelKeys;

// The bar's percentage for done of total, rounded to the nearest integer with halves to even.
qint64 percent_half_even(qint64 done, qint64 total);

// The MON panel. Its four number fields are the transfer's counters: every update reads them
// back from the text (empty reads as 0) and writes the new values. What a transfer changes with
// every frame (the counters, the bar, the lamps) is repainted at most every kRepaintIntervalMs,
// and with its last values at once when a transfer starts or ends.
class MonitorPanel : public QGroupBox, public MonitorView {
    Q_OBJECT
public:
    using Clock = ReadingPace::Clock;

    // A few repaints a second: what the eye follows of a count, a bar or a lamp. A transfer
    // reports every frame, up to thirty a second at 19 200 bit/s and thousands unpaced; each
    // repaint cost the window a millisecond and more.
    static constexpr int kRepaintIntervalMs = 250;

    // now_ms: the clock of the repaint and reading paces (default: the process's own).
    explicit MonitorPanel(QWidget* parent, Clock now_ms = {});

    void update_monitor(MonitorMode mode, qint32& bytes, qint32 total_bytes, qint32 count,
                        qint16 total_count) override;
    void compute_rate(qint32 start_seconds, qint32 end_seconds, qint32 bytes) override;

    // The caption of cmd_cancel after a transfer: pressing it then leads back to the bench.
    static QString closing_caption() { return QStringLiteral("閉じる(&C)"); }
    static QString cancel_caption() { return QStringLiteral("転送中止"); }
    // Turns cmd_cancel into the close button and makes it the panel's default (Enter); the
    // transfer has ended, and every field shows its last value.
    void set_cancel_closing();
    // Lights or darkens a lamp; like the counters it repaints at the repaint pace, with its
    // last colour (the link turns both lamps on and off at every frame).
    void set_lamp(Lamp* lamp, const QColor& colour);
    // Whether fields wait for their repaint.
    bool repaint_held() const { return repaint_->holding(); }

    // The hidden block number of the transfer's last block.
    void show_block_no(const QString& text) { block_no_reading_->set_text(text); }

    // Turns cmd_cancel back into the cancel button for the next transfer.
    void set_cancel_cancelling();
    bool cancel_is_closing() const { return cancel_closing_; }

    ElidingLabel* lbl_file_name() const { return lbl_file_name_; }
    PacedBar* p_guage() const { return p_guage_; }
    QLabel* lbl_status() const { return lbl_status_; }
    QLabel* lbl_guage_receive_status() const { return lbl_guage_receive_status_; }
    // The lines under the closing status that say what to check next, in the bar's box; hidden
    // when empty. The next transfer's start takes them away.
    QLabel* lbl_status_hint() const { return lbl_status_hint_; }
    void show_status_hint(const QString& hint);
    QGroupBox* p_guage_size() const { return p_guage_size_; }
    QGroupBox* p_guage_num() const { return p_guage_num_; }
    QLabel* lbl_send_size() const { return lbl_send_size_; }
    QLabel* lbl_total_size() const { return lbl_total_size_; }
    QLabel* lbl_send_num() const { return lbl_send_num_; }
    QLabel* lbl_total_num() const { return lbl_total_num_; }
    Lamp* s_send() const { return s_send_; }
    Lamp* s_receive() const { return s_receive_; }
    QPushButton* cmd_cancel() const { return cmd_cancel_; }
    QLabel* lbl_rate() const { return lbl_rate_; }
    QLabel* lbl_block_no() const { return lbl_block_no_; }

signals:
    void cmd_cancel_clicked();

private:
    void set_bar(qint64 done, qint64 total);
    void add_progress(qint32& bytes, qint32 count);
    // The counters and the bar as the screen shows them and a screen reader hears them now.
    void settle_readings();

    PanelKeys* keys_;
    RepaintPace* repaint_;
    ElidingLabel* lbl_file_name_;
    PacedBar* p_guage_;
    QLabel* lbl_status_;
    QLabel* lbl_guage_receive_status_;
    QLabel* lbl_status_hint_;
    QGroupBox* p_guage_size_;
    QGroupBox* p_guage_num_;
    QLabel* lbl_send_size_;
    QLabel* lbl_total_size_;
    QLabel* lbl_send_num_;
    QLabel* lbl_total_num_;
    Lamp* s_send_;
    Lamp* s_receive_;
    QPushButton* cmd_cancel_;
    bool cancel_closing_ = false;
    QLabel* lbl_rate_;
    QLabel* lbl_block_no_;
    // The counters change with every block; a screen reader hears them (and the bar) at a human
    // pace.
    PacedReading* send_size_reading_;
    PacedReading* send_num_reading_;
    PacedReading* block_no_reading_;
};

} // namespace korinte
