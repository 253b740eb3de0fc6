/*
 * Feeds the transfer monitor panel through the window's view interfaces, as a transfer would, and
 * reads back its labels, bar and lamps. Modes 0 and 3 start a send and a receive and set the
 * totals, 1 and 4 add to running counters, and 2 and 5 finish. Since the counters last between
 * calls, a test starts a transfer before it reports progress. Other tests count paint events,
 * because texts and colours change at once while drawing is held back for a moment. The last ones
 * cover the button that cancels a running transfer and closes a finished one.
 */
#include "tests/ui/window_fixture.h"
#include "ui/lamp_colours.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <memory>
#include <vector>

namespace korinte::testing {
namespace {

class MonitorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        open_window();
        mon = window->monitor_panel();
    }
    // mode by its number, so a number that names no mode can be given too.
    qint32 update(qint16 mode, qint32 bytes = 0, qint32 total_bytes = 0, qint32 count = 0,
                  qint16 total_count = 0) {
        window->monitor_view().update_monitor(static_cast<MonitorMode>(mode), bytes, total_bytes,
                                              count, total_count);
        // The amount goes in and the running total comes back in the same variable: two send
        // reports of 250 return 250 and then 500.
        return bytes;
    }
    QString sizes() const {
        return mon->lbl_send_size()->text() + " / " + mon->lbl_total_size()->text();
    }
    QString items() const {
        return mon->lbl_send_num()->text() + " / " + mon->lbl_total_num()->text();
    }
    MonitorPanel* mon = nullptr;
};

TEST_F(MonitorTest, InitialFields) {
    EXPECT_EQ(mon->lbl_file_name()->text(), QStringLiteral("ﾌｧｲﾙ名："));
    EXPECT_EQ(mon->p_guage()->shown_value(), 0);
    EXPECT_EQ(mon->lbl_status()->text(), QStringLiteral("ザウルスとの接続を確認中です"));
    EXPECT_EQ(mon->lbl_guage_receive_status()->text(),
              QStringLiteral("ザウルスのデータを受信しています"));
    EXPECT_EQ(mon->p_guage_size()->title(), QStringLiteral("転送バイト数"));
    EXPECT_EQ(mon->p_guage_num()->title(), QStringLiteral("転送ファイル本数"));
    // Both size labels start empty, which leaves just the separator that sizes() puts between
    // them.
    EXPECT_EQ(sizes(), QStringLiteral(" / "));
    EXPECT_EQ(mon->cmd_cancel()->text(), QStringLiteral("転送中止"));
    EXPECT_TRUE(mon->lbl_rate()->isHidden());
    EXPECT_TRUE(mon->lbl_block_no()->isHidden());
    EXPECT_EQ(mon->s_send()->colour(), QColor(255, 0, 0));
    EXPECT_EQ(mon->s_receive()->colour(), QColor(255, 0, 0));
}

TEST_F(MonitorTest, SendOfThreeFilesCountsInTheFields) {
    update(0, 0, 1000, 0, 3);
    EXPECT_EQ(sizes(), QStringLiteral("0 / 1000"));
    EXPECT_EQ(items(), QStringLiteral("0 / 3"));
    EXPECT_EQ(mon->p_guage_size()->title(), QStringLiteral("送信バイト数"));
    EXPECT_EQ(mon->p_guage_num()->title(), QStringLiteral("送信ファイル本数"));
    EXPECT_FALSE(mon->lbl_status()->isHidden());
    EXPECT_FALSE(mon->p_guage()->isHidden());

    const int pumps = world.pump.process_pending_calls;
    // The zero totals of a progress report do not overwrite those given at the start, so 250 is
    // still measured against 1000 and gives 25 percent.
    EXPECT_EQ(update(1, 250, 0, 1, 0), 250);
    EXPECT_EQ(mon->p_guage()->shown_value(), 25);
    EXPECT_EQ(sizes(), QStringLiteral("250 / 1000"));
    EXPECT_EQ(items(), QStringLiteral("1 / 3"));
    EXPECT_TRUE(mon->lbl_status()->isHidden());
    // The report runs no events itself: they run at the link's next wait, after the device has
    // had its answer.
    EXPECT_EQ(world.pump.process_pending_calls, pumps);

    EXPECT_EQ(update(1, 250, 0, 1, 0), 500);
    // Finishing fills the counters up to the totals: 500 bytes and 2 files were reported, yet the
    // fields then read 1000 and 3.
    update(2);
    EXPECT_EQ(sizes(), QStringLiteral("1000 / 1000"));
    EXPECT_EQ(items(), QStringLiteral("3 / 3"));
    EXPECT_EQ(mon->p_guage()->shown_value(), 100);
}

TEST_F(MonitorTest, BarRoundsHalvesToEven) {
    const struct {
        // Exact halves go to the even neighbour: 1 of 8 is 12.5 and shows 12, 3 of 8 is 37.5 and
        // shows 38, and 1 of 200 is 0.5 and shows 0.
        qint32 done, total, bar;
    } cases[] = {{1, 8, 12}, {3, 8, 38}, {5, 8, 62},  {7, 8, 88},  {250, 1000, 25},
                 {1, 3, 33}, {2, 3, 67}, {1, 200, 0}, {3, 200, 2}, {8, 8, 100}};
    for (const auto& c : cases) {
        // Each case starts a new transfer, as progress would otherwise be added to the previous
        // case's bytes.
        update(0, 0, c.total, 0, 1);
        update(1, c.done, 0, 0, 0);
        EXPECT_EQ(mon->p_guage()->shown_value(), c.bar) << c.done << " of " << c.total;
        EXPECT_EQ(percent_half_even(c.done, c.total), c.bar);
    }
}

TEST_F(MonitorTest, BarIsHeldAtOneHundredWhenDoneExceedsTheTotal) {
    update(0, 0, 100, 0, 1);
    update(1, 150, 0, 0, 0);
    EXPECT_EQ(mon->p_guage()->shown_value(), 100);
    // Only the bar is limited; the label still shows the real 150 bytes.
    EXPECT_EQ(mon->lbl_send_size()->text(), QStringLiteral("150"));
}

TEST_F(MonitorTest, RapidProgressKeepsTheCountersAndRedrawsSoonAfter) {
    update(0, 0, 100000, 0, 1);
    update(1, 100);
    update(1, 100);
    // Two reports within a moment: one redraw, of the fields that changed and not the panel.
    EXPECT_FALSE(mon->lbl_send_size()->updatesEnabled());
    EXPECT_FALSE(mon->p_guage()->updatesEnabled());
    EXPECT_TRUE(mon->updatesEnabled());
    EXPECT_TRUE(mon->p_guage_size()->updatesEnabled());
    EXPECT_TRUE(mon->lbl_total_size()->updatesEnabled());
    for (int i = 0; i < 48; ++i)
        update(1, 100);
    // 2 reports and then 48 more, each of 100 bytes, make 5000: the text is current even while
    // drawing is held back.
    EXPECT_EQ(sizes(), QStringLiteral("5000 / 100000"));
    QElapsedTimer waited;
    waited.start();
    // The held updates come back through the event loop, so events must be run here. The
    // one-second limit ends the loop if they do not.
    while (!mon->lbl_send_size()->updatesEnabled() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(mon->lbl_send_size()->updatesEnabled());
    EXPECT_TRUE(mon->p_guage()->updatesEnabled());
    EXPECT_LT(waited.elapsed(), 500);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The counter does not own the widget. Qt drops the event filter when the counter is
    // destroyed, so it may live on the test's stack.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        // False passes the event on, so the widget still paints as usual while being counted.
        return false;
    }
};

TEST_F(MonitorTest, ProgressRepaintsTheChangedFieldsAndNotThePanel) {
    // A hidden widget gets no paint events, so the panel has to be on screen before anything is
    // counted.
    window->show_panel(QStringLiteral("MON"));
    update(0, 0, 100000, 0, 1);
    // Lets the paints caused by showing the panel and starting the transfer pass before the
    // counters are installed, so that they are not counted.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    PaintCounter panel(mon), size_box(mon->p_guage_size()), done(mon->lbl_send_size()),
        total(mon->lbl_total_size()), bar(mon->p_guage());
    QElapsedTimer waited;
    waited.start();
    for (int i = 0; i < 20; ++i) {
        update(1, 100);
        QCoreApplication::processEvents();
    }
    // Waits longer than one repaint interval, so that a redraw still held back after the last
    // report can arrive.
    while (waited.elapsed() < MonitorPanel::kRepaintIntervalMs + 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(mon->lbl_send_size()->text(), QStringLiteral("2000"));
    EXPECT_GE(done.paints, 1); // the last state is painted
    // Twenty reports, each followed by a run of the event loop, would give twenty paints if
    // nothing were held back.
    EXPECT_LT(done.paints, 20);
    EXPECT_GE(bar.paints, 1);
    EXPECT_EQ(panel.paints, 0);
    EXPECT_EQ(size_box.paints, 0);
    EXPECT_EQ(total.paints, 0);
}

TEST_F(MonitorTest, LampsThatBlinkFasterThanTheScreenRepaintSeldomAndEndInTheirLastColour) {
    window->show_panel(QStringLiteral("MON"));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    PaintCounter send(mon->s_send()), receive(mon->s_receive()), panel(mon);
    // A QObject can be neither copied nor moved, so the vector holds pointers to the counters.
    std::vector<std::unique_ptr<PaintCounter>> boxes;
    for (QGroupBox* box : mon->findChildren<QGroupBox*>())
        boxes.push_back(std::make_unique<PaintCounter>(box));
    QElapsedTimer took;
    took.start();
    // A block a fraction of a millisecond: both lamps on and off at every one.
    for (int i = 0; i < 400; ++i) {
        window->link_view().set_send_lamp(true);
        QCoreApplication::processEvents();
        window->link_view().set_send_lamp(false);
        window->link_view().set_receive_lamp(true);
        QCoreApplication::processEvents();
        window->link_view().set_receive_lamp(i == 399); // the last block leaves it lit
        QCoreApplication::processEvents();
    }
    // Taken before the final wait, so the limit on paints below grows with the blinking loop
    // alone.
    const qint64 ms = took.elapsed();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < MonitorPanel::kRepaintIntervalMs + 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The colour is the last one set, even if many in between were not drawn: the send lamp ended
    // off, the receive lamp on.
    EXPECT_EQ(mon->s_send()->colour(), colour_from_bgr(kIdleColour));
    EXPECT_EQ(mon->s_receive()->colour(), colour_from_bgr(kActiveColour));
    EXPECT_TRUE(mon->s_send()->updatesEnabled());
    EXPECT_TRUE(mon->s_receive()->updatesEnabled());
    // One paint per repaint interval at the most, and one for the last colour.
    EXPECT_GE(receive.paints, 1);
    // The division drops a part interval, and the 2 allows for that and for the final colour. With
    // an interval of 100 ms, for example, a loop of 250 ms would allow 4 paints.
    EXPECT_LE(send.paints, ms / MonitorPanel::kRepaintIntervalMs + 2);
    EXPECT_LE(receive.paints, ms / MonitorPanel::kRepaintIntervalMs + 2);
    EXPECT_EQ(panel.paints, 0);
    for (const auto& box : boxes)
        EXPECT_EQ(box->paints, 0) << "a box under the lamps was drawn again";
}

TEST_F(MonitorTest, SendOfEmptyFilesCountsFilesAndLeavesTheBar) {
    update(0, 0, 0, 0, 2);
    update(1, 0, 0, 1, 0);
    update(1, 0, 0, 1, 0);
    // With a total of zero bytes there is no percentage to work out, so the bar stays at 0 while
    // the files are still counted.
    EXPECT_EQ(mon->p_guage()->shown_value(), 0);
    EXPECT_EQ(items(), QStringLiteral("2 / 2"));
}

TEST_F(MonitorTest, ReceiveWithoutTotalShowsCountsOnly) {
    update(3, 0, 0, 0, 0);
    // Without a total there is nothing to measure against, so the bar is hidden, the total fields
    // stay empty and a status text tells how far the receive has got.
    EXPECT_TRUE(mon->p_guage()->isHidden());
    EXPECT_EQ(mon->lbl_guage_receive_status()->text(),
              QStringLiteral("ザウルスからデータが送られてくるのを待っています"));
    EXPECT_EQ(sizes(), QStringLiteral("0 / "));
    EXPECT_EQ(items(), QStringLiteral("0 / "));
    EXPECT_EQ(mon->p_guage_size()->title(), QStringLiteral("受信バイト数"));
    EXPECT_EQ(mon->p_guage_num()->title(), QStringLiteral("受信データ件数"));

    EXPECT_EQ(update(4, 512, 0, 1, 0), 512);
    EXPECT_EQ(mon->lbl_guage_receive_status()->text(),
              QStringLiteral("ザウルスのデータを受信中です"));
    EXPECT_EQ(update(4, 100, 0, 1, 0), 612);
    EXPECT_EQ(sizes(), QStringLiteral("612 / "));
    EXPECT_EQ(items(), QStringLiteral("2 / "));
    EXPECT_TRUE(mon->p_guage()->isHidden());

    update(5);
    EXPECT_EQ(mon->lbl_guage_receive_status()->text(),
              QStringLiteral("データの受信を完了しました"));
}

TEST_F(MonitorTest, ReceiveWithKnownTotalMovesTheBar) {
    update(3, 0, 500, 0, 2);
    EXPECT_FALSE(mon->p_guage()->isHidden());
    EXPECT_EQ(mon->p_guage()->shown_value(), 0);
    // The second blank belongs to the label: a receive writes its totals with a leading blank,
    // while a send writes them without.
    EXPECT_EQ(sizes(), QStringLiteral("0 /  500"));
    EXPECT_EQ(items(), QStringLiteral("0 /  2"));
    update(4, 100, 0, 1, 0);
    EXPECT_EQ(mon->p_guage()->shown_value(), 20);
    EXPECT_EQ(items(), QStringLiteral("1 /  2"));
}

TEST_F(MonitorTest, LastStatusTextReturnsWithTheNextStart) {
    update(0, 0, 10, 0, 1);
    update(1, 5, 0, 1, 0);
    // Progress has hidden the status label by now. The next start shows it again but does not
    // reset its text, so whoever wants another message must set it.
    mon->lbl_status()->setText(QStringLiteral("転送を中断しました"));
    update(0, 0, 10, 0, 1);
    EXPECT_FALSE(mon->lbl_status()->isHidden());
    EXPECT_EQ(mon->lbl_status()->text(), QStringLiteral("転送を中断しました"));
}

TEST_F(MonitorTest, OtherModesChangeNothing) {
    update(0, 0, 1000, 0, 3);
    update(1, 300, 0, 1, 0);
    const QString before = sizes() + items();
    // A mode that names no step must leave the amount as it was passed: 77 comes back, not 377.
    EXPECT_EQ(update(6, 77, 0, 1, 0), 77);
    EXPECT_EQ(update(-1, 77, 0, 1, 0), 77);
    EXPECT_EQ(sizes() + items(), before);
    EXPECT_EQ(mon->p_guage()->shown_value(), 30);
}

TEST_F(MonitorTest, RateIsBytesPerSecondWithALeadingBlank) {
    const struct {
        qint32 start, end, bytes;
        const char* text;
    } cases[] = {{100, 104, 800, " 200"},
                 {100, 103, 1000, " 333"},
                 {50, 50, 800, " 800"},   // within one second
                 {86399, 1, 600, " 300"}, // across midnight
                 {0, 10, 0, " 0"}};
    for (const auto& c : cases) {
        window->monitor_view().compute_rate(c.start, c.end, c.bytes);
        EXPECT_EQ(mon->lbl_rate()->text(), QString::fromLatin1(c.text)) << c.start << "-" << c.end;
    }
}

TEST_F(MonitorTest, LampsAndBlockNumberFollowTheLink) {
    window->link_view().set_send_lamp(true);
    EXPECT_EQ(mon->s_send()->colour(), QColor(0, 255, 255));
    // The lamps are independent: lighting one leaves the other at its idle red.
    EXPECT_EQ(mon->s_receive()->colour(), QColor(255, 0, 0));
    window->link_view().set_receive_lamp(true);
    window->link_view().set_send_lamp(false);
    EXPECT_EQ(mon->s_send()->colour(), QColor(255, 0, 0));
    EXPECT_EQ(mon->s_receive()->colour(), QColor(0, 255, 255));
    window->link_view().show_block_no(QStringLiteral(" 3"));
    EXPECT_EQ(mon->lbl_block_no()->text(), QStringLiteral(" 3"));
}

TEST_F(MonitorTest, CancelWhileRunningSetsTheFlagAndStopsTheTimer) {
    window->show_panel(QStringLiteral("MON"));
    // The timer is started so that the click has something to stop; the assertion below makes sure
    // it was running.
    window->channel().start_timeout(4000);
    ASSERT_TRUE(world.timer.is_active());
    mon->cmd_cancel()->click();
    EXPECT_TRUE(window->flags().cancel_requested);
    EXPECT_FALSE(world.timer.is_active());
    // Cancelling only asks the transfer to stop: the panel stays up and the button keeps its
    // caption.
    EXPECT_EQ(visible_panels(), QStringList{"MON"});
    EXPECT_EQ(mon->cmd_cancel()->text(), QStringLiteral("転送中止"));
}

TEST_F(MonitorTest, CancelEndsAWaitThatIsRunning) {
    window->show_panel(QStringLiteral("MON"));
    world.scheduler.schedule_in(2000, [this] { mon->cmd_cancel()->click(); });
    EXPECT_FALSE(window->channel().wait_input(1));
    EXPECT_TRUE(window->flags().cancel_requested);
    // The clock stands at the moment of the click, so the wait ended because of the cancel and not
    // by running out.
    EXPECT_EQ(world.scheduler.now_ms(), 2000);
}

TEST_F(MonitorTest, CloseAfterTheTransferReturnsToTheBench) {
    window->show_panel(QStringLiteral("MON"));
    EXPECT_FALSE(mon->cancel_is_closing());
    // From here the same button closes the panel instead of cancelling.
    mon->set_cancel_closing();
    EXPECT_TRUE(mon->cancel_is_closing());
    EXPECT_EQ(mon->cmd_cancel()->text(), QStringLiteral("閉じる(&C)"));
    EXPECT_TRUE(mon->cmd_cancel()->isDefault());
    window->channel().start_timeout(500);
    mon->cmd_cancel()->click();
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
    // The click also puts the button back to its cancelling role, ready for the next transfer, and
    // leaves the cancel flag unset so that transfer is not stopped at its start.
    EXPECT_FALSE(mon->cancel_is_closing());
    EXPECT_EQ(mon->cmd_cancel()->text(), QStringLiteral("転送中止"));
    EXPECT_FALSE(window->flags().cancel_requested);
    EXPECT_FALSE(world.timer.is_active());
}

} // namespace
} // namespace korinte::testing
