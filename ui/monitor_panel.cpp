/*
 * Builds the transfer monitor and keeps it in step with a running send or receive. update_monitor
 * is the way in: a start mode resets the counters and totals, a progress mode adds its step
 * through add_progress, and an end mode settles what is on screen. The label texts are the only
 * store of the running figures, so whatever changes a counter's text changes the next sum.
 * RepaintPace holds back the painting, while PacedReading and PacedBar hold back what a screen
 * reader hears. Starts and ends go through settle_readings, so that no stale figure is left on
 * screen or in the reader's ear.
 */
#include "ui/monitor_panel.h"

#include "link/number_text.h"
#include "ui/lamp_colours.h"
#include "ui/panel_keys.h"
#include "ui/twips.h"
#include "ui/ui_fonts.h"
#include "ui/widget_helpers.h"

#include <QFrame>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>

namespace korinte {

// Works in whole numbers, so a tie at exactly one half is found without rounding error: 1 of 8 is
// 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. The result is not limited to 0..100 here;
// set_bar does that.
qint64 percent_half_even(qint64 done, qint64 total) {
    if (total == 0)
        return 0;
    // The steps below rely on a positive total. Turning both signs leaves the ratio as it was.
    if (total < 0) {
        total = -total;
        done = -done;
    }
    const qint64 scaled = done * 100;
    qint64 quotient = scaled / total;
    qint64 remainder = scaled % total;
    // C++ division cuts towards zero and gives the remainder the sign of done. For -1 of 8, -100 /
    // 8 gives -12 and -4; this step makes them -13 and 4, so that the remainder lies in
    // 0..total-1, as the half test needs.
    if (remainder < 0) { // floor division for negative done
        quotient -= 1;
        remainder += total;
    }
    const qint64 twice = remainder * 2;
    // On a tie only an odd quotient moves up: 37 with remainder 4 of 8 becomes 38, 12 with the
    // same remainder stays. The test is != 0 and not == 1 because an odd negative quotient leaves
    // -1.
    if (twice > total || (twice == total && quotient % 2 != 0))
        quotient += 1;
    return quotient;
}

namespace {

// How often a screen reader hears a counter that changes with every block.
constexpr int kReadingIntervalMs = 1000;

// Right-aligned, so that the last digit keeps its place as a counter grows. The text starts empty,
// which the counters read as 0.
QLabel* make_number(QWidget* parent, const QString& name, int left, int width) {
    return make_label(parent, name, QString(), twips_rect(left, 450, width, 300),
                      Qt::AlignRight | Qt::AlignVCenter);
}

// A captioned box with "done / total" and an optional unit after it.
QGroupBox* make_count_box(QWidget* parent, const QString& name, const QString& caption, int left,
                          const QString& done_name, const QString& total_name, const QString& unit,
                          QLabel*& done, QLabel*& total) {
    // The box is the parent of its labels: their positions count from its own corner, so both
    // count boxes share one inner layout.
    QGroupBox* box = make_box(parent, name, caption, twips_rect(left, 1830, 3075, 1005));
    // done and total refer to the caller's member pointers, which are filled here; the labels
    // themselves belong to the box.
    done = make_number(box, done_name, 90, 1230);
    make_label(box, QString(), QStringLiteral("/"), twips_rect(1350, 450, 210, 300),
               Qt::AlignCenter);
    total = make_number(box, total_name, 1560, 1005);
    if (!unit.isEmpty())
        make_label(box, QString(), unit, twips_rect(2610, 450, 450, 300));
    return box;
}

} // namespace

// The order of building matters: the labels inside the bar need its final size, and the paced
// readings at the end need their labels. The one now_ms goes to the repaint pace, the bar and the
// three readings, so a clock passed in drives them all.
MonitorPanel::MonitorPanel(QWidget* parent, Clock now_ms)
    : QGroupBox(QStringLiteral("Advanced Korinte 通信状況モニタ"), parent),
      repaint_(new RepaintPace(kRepaintIntervalMs, this, now_ms)) {
    setObjectName(QStringLiteral("fr_mon"));
    setGeometry(twips_rect(0, 0, 6615, 4635));

    auto* inner = new QFrame(this);
    inner->setObjectName(QStringLiteral("fr_mon_inner"));
    inner->setFrameShape(QFrame::Panel);
    inner->setFrameShadow(QFrame::Sunken);
    inner->setGeometry(twips_rect(60, 600, 6495, 2895));

    auto* name_box = new QFrame(inner);
    name_box->setObjectName(QStringLiteral("p_file_name"));
    name_box->setFrameShape(QFrame::Panel);
    name_box->setFrameShadow(QFrame::Raised);
    name_box->setGeometry(twips_rect(120, 90, 5475, 405));
    lbl_file_name_ = make_eliding_label(name_box, QStringLiteral("lbl_file_name"),
                                        QStringLiteral("ﾌｧｲﾙ名："), twips_rect(60, 45, 5355, 315));
    s_send_ = new Lamp(inner);
    s_send_->setObjectName(QStringLiteral("s_send"));
    s_send_->setAccessibleName(QStringLiteral("送信"));
    s_send_->setGeometry(twips_rect(5700, 150, 285, 285));
    s_receive_ = new Lamp(inner);
    s_receive_->setObjectName(QStringLiteral("s_receive"));
    s_receive_->setAccessibleName(QStringLiteral("受信"));
    s_receive_->setGeometry(twips_rect(6060, 150, 285, 285));

    p_guage_ = new PacedBar(kReadingIntervalMs, inner, now_ms);
    p_guage_->setObjectName(QStringLiteral("p_guage"));
    p_guage_->setGeometry(twips_rect(120, 600, 6255, 915));
    p_guage_->setRange(0, 100);
    p_guage_->show_value(0);
    // Makes the 0 the bar's own value now instead of after the first reading interval.
    p_guage_->settle();
    p_guage_->setTextVisible(false);
    // Drawn in plain blocks: the gradients of the desktop style took a millisecond and more to
    // paint at every step of a fast transfer, while the device waited for its answer.
    if (QStyle* blocks = QStyleFactory::create(QStringLiteral("Windows"))) {
        // QWidget::setStyle does not take ownership of the style, so the bar becomes its parent
        // and deletes it.
        blocks->setParent(p_guage_);
        p_guage_->setStyle(blocks);
    }
    {
        QPalette palette = p_guage_->palette();
        // Highlight is the palette role that the style fills the blocks with.
        palette.setColor(QPalette::Highlight, colour_from_bgr(kActiveColour));
        p_guage_->setPalette(palette);
    }
    // A child of the bar and as large as it: the text lies over the blocks, and it cannot be seen
    // while the bar is hidden, even after show().
    lbl_status_ = make_label(p_guage_, QStringLiteral("lbl_status"),
                             QStringLiteral("ザウルスとの接続を確認中です"),
                             QRect(QPoint(0, 0), p_guage_->size()), Qt::AlignCenter);
    set_text_colour(lbl_status_, Qt::red);
    lbl_status_->setWordWrap(true);

    lbl_guage_receive_status_ = make_label(inner, QStringLiteral("lbl_guage_receive_status"),
                                           QStringLiteral("ザウルスのデータを受信しています"),
                                           twips_rect(120, 1560, 6255, 255), Qt::AlignCenter);
    set_text_colour(lbl_guage_receive_status_, Qt::blue);
    // In the bar's box under the closing line, which moves up to make room for it.
    lbl_status_hint_ = make_label(p_guage_, QStringLiteral("lbl_status_hint"), QString(),
                                  QRect(0, p_guage_->height() / 3, p_guage_->width(),
                                        p_guage_->height() - p_guage_->height() / 3),
                                  Qt::AlignHCenter | Qt::AlignTop);
    set_text_colour(lbl_status_hint_, Qt::red);
    {
        // Three lines must fit under the closing line.
        QFont smaller = lbl_status_hint_->font();
        smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
        lbl_status_hint_->setFont(smaller);
    }
    lbl_status_hint_->setWordWrap(true);
    lbl_status_hint_->hide();

    p_guage_size_ =
        make_count_box(inner, QStringLiteral("p_guage_size"), QStringLiteral("転送バイト数"), 120,
                       QStringLiteral("lbl_send_size"), QStringLiteral("lbl_total_size"),
                       QStringLiteral("ﾊﾞｲﾄ"), lbl_send_size_, lbl_total_size_);
    p_guage_num_ =
        make_count_box(inner, QStringLiteral("p_guage_num"), QStringLiteral("転送ファイル本数"),
                       3300, QStringLiteral("lbl_send_num"), QStringLiteral("lbl_total_num"),
                       QString(), lbl_send_num_, lbl_total_num_);

    // The fields a transfer changes paint their own background: each repaints by itself, and the
    // panel's frames and captions under them are not drawn again.
    for (QWidget* field :
         std::initializer_list<QWidget*>{lbl_send_size_, lbl_send_num_, lbl_guage_receive_status_,
                                         p_guage_, s_send_, s_receive_})
        field->setAutoFillBackground(true);

    cmd_cancel_ = make_button(this, QStringLiteral("cmd_cancel"), cancel_caption(),
                              twips_rect(2160, 3600, 2295, 735));
    // Signal to signal: the panel only passes the press on. The signal is the same in both roles
    // of the button; cancel_is_closing() tells them apart.
    connect(cmd_cancel_, &QPushButton::clicked, this, &MonitorPanel::cmd_cancel_clicked);
    keys_ = new PanelKeys(this);

    // Kept for the transfers' figures; never shown.
    make_label(this, QStringLiteral("lbl_rate_caption"), QStringLiteral("転送ﾚｰﾄ"),
               twips_rect(120, 3600, 900, 255))
        ->hide();
    lbl_rate_ =
        make_label(this, QStringLiteral("lbl_rate"), QString(), twips_rect(120, 3900, 900, 255));
    lbl_rate_->hide();
    make_label(this, QStringLiteral("lbl_block_no_caption"), QStringLiteral("block no"),
               twips_rect(5100, 3600, 900, 255))
        ->hide();
    lbl_block_no_ = make_label(this, QStringLiteral("lbl_block_no"), QString(),
                               twips_rect(5100, 3900, 900, 255));
    lbl_block_no_->hide();

    // A PacedReading takes its label's text as it is built, so the labels must exist by now. Later
    // changes of these texts go through set_text, or the accessible name would stay behind the
    // screen.
    send_size_reading_ = new PacedReading(lbl_send_size_, kReadingIntervalMs, this, now_ms);
    send_num_reading_ = new PacedReading(lbl_send_num_, kReadingIntervalMs, this, now_ms);
    block_no_reading_ = new PacedReading(lbl_block_no_, kReadingIntervalMs, this, now_ms);
}

// Call it after the new texts and bar value are set: it settles on what they show at that moment,
// then lets the held repaints go.
void MonitorPanel::settle_readings() {
    for (PacedReading* reading : {send_size_reading_, send_num_reading_, block_no_reading_})
        reading->settle();
    p_guage_->settle();
    repaint_->release_now();
}

// The counted bytes can pass the announced total: 150 of 100 gives 150 and is held at 100, the end
// of the bar's range.
void MonitorPanel::set_bar(qint64 done, qint64 total) {
    p_guage_->show_value(
        static_cast<int>(std::clamp<qint64>(percent_half_even(done, total), 0, 100)));
}

void MonitorPanel::set_lamp(Lamp* lamp, const QColor& colour) {
    // An unchanged colour returns here and starts no wait for a repaint.
    if (lamp->colour() == colour)
        return;
    repaint_->changing({lamp});
    lamp->set_colour(colour);
}

// Progress of a send or a receive: the done fields count on, the bar follows a known total,
// and the window repaints so the cancel button can be pressed.
void MonitorPanel::add_progress(qint32& bytes, qint32 count) {
    // Named to the pace before they change. The receive line is among them because
    // kReceiveProgress may have given it a new text just before this call.
    repaint_->changing({lbl_send_size_, lbl_send_num_, p_guage_, lbl_guage_receive_status_});
    // A receive of unknown length has an empty total, which reads as 0 and leaves the bar alone.
    const qint64 total = field_number(lbl_total_size_->text());
    // bytes comes in as the size of this step and goes back to the caller as the running sum. With
    // 1024 on the label, a step of 512 makes 1536; of a total of 4096 that is 37.5, and the bar
    // shows 38.
    bytes = static_cast<qint32>(field_number(lbl_send_size_->text()) + bytes);
    if (total != 0)
        set_bar(bytes, total);
    send_size_reading_->set_text(QString::number(bytes));
    send_num_reading_->set_text(QString::number(field_number(lbl_send_num_->text()) + count));
    // The window's events run at the link's next wait, after the device has had its answer.
    lbl_status_->hide();
}

void MonitorPanel::show_status_hint(const QString& hint) {
    const QRect whole(QPoint(0, 0), p_guage_->size());
    if (hint.isEmpty()) {
        lbl_status_hint_->hide();
        lbl_status_hint_->clear();
        lbl_status_->setGeometry(whole);
        return;
    }
    // The closing line shrinks to the top third, where the hint's box begins; an empty hint gives
    // it the whole bar again.
    lbl_status_->setGeometry(QRect(0, 0, whole.width(), whole.height() / 3));
    lbl_status_hint_->setText(hint);
    lbl_status_hint_->show();
}

// bytes and count matter only to the progress modes, which also write the running sum back into
// bytes. The other modes leave bytes as it came.
void MonitorPanel::update_monitor(MonitorMode mode, qint32& bytes, qint32 total_bytes, qint32 count,
                                  qint16 total_count) {
    if (mode == MonitorMode::kSendStart || mode == MonitorMode::kReceiveStart)
        show_status_hint({});
    switch (mode) {
    case MonitorMode::kSendStart:
        p_guage_->show_value(0);
        // A receive of unknown length may have left the bar hidden.
        p_guage_->show();
        set_caption(p_guage_size_, QStringLiteral("送信バイト数"));
        set_caption(p_guage_num_, QStringLiteral("送信ファイル本数"));
        send_size_reading_->set_text(QStringLiteral("0"));
        lbl_total_size_->setText(QString::number(total_bytes));
        send_num_reading_->set_text(QStringLiteral("0"));
        lbl_total_num_->setText(QString::number(total_count));
        lbl_status_->show();
        settle_readings();
        break;
    case MonitorMode::kSendProgress:
        add_progress(bytes, count);
        break;
    case MonitorMode::kSendEnd:
        // Copies the text of the totals, so that the counters end equal to them whatever the steps
        // added up to.
        send_size_reading_->set_text(lbl_total_size_->text());
        send_num_reading_->set_text(lbl_total_num_->text());
        p_guage_->show_value(100);
        settle_readings();
        break;
    case MonitorMode::kReceiveStart:
        send_size_reading_->set_text(QStringLiteral("0"));
        send_num_reading_->set_text(QStringLiteral("0"));
        set_caption(p_guage_size_, QStringLiteral("受信バイト数"));
        set_caption(p_guage_num_, QStringLiteral("受信データ件数"));
        // A total of 0 stands for an unknown length: with nothing to measure against, the bar
        // gives way to a waiting line.
        if (total_bytes == 0) {
            // Hidden, but shown again with the closing line: it must not hold the last value.
            p_guage_->show_value(0);
            p_guage_->hide();
            lbl_guage_receive_status_->setText(
                QStringLiteral("ザウルスからデータが送られてくるのを待っています"));
            // The empty totals are how kReceiveProgress and add_progress later recognise the
            // unknown length.
            lbl_total_size_->clear();
            lbl_total_num_->clear();
            lbl_status_->show();
        } else {
            p_guage_->show_value(0);
            p_guage_->show();
            lbl_total_size_->setText(signed_number_text(total_bytes));
            lbl_total_num_->setText(signed_number_text(total_count));
        }
        settle_readings();
        break;
    case MonitorMode::kReceiveProgress:
        if (field_number(lbl_total_size_->text()) == 0)
            lbl_guage_receive_status_->setText(QStringLiteral("ザウルスのデータを受信中です"));
        add_progress(bytes, count);
        break;
    case MonitorMode::kReceiveEnd:
        // The counters and the bar keep the figures that arrived; no total is copied over them as
        // at kSendEnd.
        lbl_guage_receive_status_->setText(QStringLiteral("データの受信を完了しました"));
        settle_readings();
        break;
    }
}

// Whole bytes per second, with the fraction cut off. The times are seconds of the day: from 86390
// to 10 is -86380, plus 86400 makes 20, so 4000 bytes give 200.
void MonitorPanel::compute_rate(qint32 start_seconds, qint32 end_seconds, qint32 bytes) {
    qint64 elapsed = qint64(end_seconds) - start_seconds;
    if (elapsed < 0) // the transfer crossed midnight
        elapsed += 24 * 3600;
    // Counting it as one second also keeps the division below from dividing by zero.
    if (elapsed == 0) // finished within the second it started
        elapsed = 1;
    lbl_rate_->setText(signed_number_text(bytes / elapsed));
}

void MonitorPanel::set_cancel_closing() {
    // Settled first, so that the last figures are on screen before the button offers to close.
    settle_readings();
    cancel_closing_ = true;
    cmd_cancel_->setText(closing_caption());
    keys_->set_default_button(cmd_cancel_);
}

void MonitorPanel::set_cancel_cancelling() {
    // The flag and the caption change together, since cancel_is_closing() answers from the flag
    // and not from the text.
    cancel_closing_ = false;
    cmd_cancel_->setText(cancel_caption());
}

} // namespace korinte
