/*
 * Checks what the transfer monitor tells its user, by eye and through a screen reader. The tests
 * feed the panel with WindowViews calls and with update_monitor() in the order of a transfer:
 * start, progress reports, end. They then compare what is drawn with what Qt's accessibility
 * interface gives out. The two may differ while a transfer runs, but have to agree once it ends.
 */
#include "tests/ui/window_fixture.h"
#include "ui/window_views.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>

namespace korinte::testing {
namespace {

// The monitor as the user reads it: the file name line and the bar after the transfer.
class MonitorReadingTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        open_window();
        mon = window->monitor_panel();
        window->show_panel(QStringLiteral("MON"));
    }
    // The hover event is sent before the tooltip is read, so a label that sets its tooltip only
    // when hovered has had its chance.
    static QString tooltip_of(QWidget* widget) {
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(widget, &hover);
        return widget->toolTip();
    }
    MonitorPanel* mon = nullptr;
};

TEST_F(MonitorReadingTest, ALongPathIsCutInTheMiddleAndWholeInTheTooltip) {
    const QString line = QStringLiteral("送信ファイル名：/home/someone/.local/share/korinte/"
                                        "ザウルスへ送るファイル/2026年12月/GAME.BAS");
    WindowViews(*window).set_file_name_line(line);
    ElidingLabel* name = mon->lbl_file_name();
    // text() keeps the whole line; only shown_text(), the part that is drawn, is cut.
    EXPECT_EQ(name->text(), line);
    EXPECT_FALSE(name->fits());
    const QString shown = name->shown_text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("送信ファイル名：/home"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("GAME.BAS"))) << shown.toStdString();
    // U+2026 is the ellipsis character that marks the cut; the 2026 in the path has nothing to do
    // with it.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // Measured in the label's own font against the area inside its margins.
    EXPECT_LE(name->fontMetrics().horizontalAdvance(shown), name->contentsRect().width());
    EXPECT_EQ(tooltip_of(name), line);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Name), line);
}

TEST_F(MonitorReadingTest, AShortNameIsShownWholeWithoutTooltip) {
    // The first line is the bare caption with no file name after it, the second a short name.
    for (const char* line : {"ﾌｧｲﾙ名：", "受信ファイル名：MEMO.TXT"}) {
        WindowViews(*window).set_file_name_line(QString::fromUtf8(line));
        EXPECT_TRUE(mon->lbl_file_name()->fits()) << line;
        EXPECT_EQ(mon->lbl_file_name()->shown_text(), QString::fromUtf8(line));
        EXPECT_EQ(tooltip_of(mon->lbl_file_name()), QString()) << line;
    }
}

TEST_F(MonitorReadingTest, AReceiveWithoutTotalDoesNotShowTheLastTransfersBar) {
    qint32 bytes = 0;
    // A finished send first takes the bar to 100, so that a value left over from it would be
    // noticed below.
    mon->update_monitor(MonitorMode::kSendStart, bytes, 1000, 0, 1);
    mon->update_monitor(MonitorMode::kSendEnd, bytes, 0, 0, 0);
    ASSERT_EQ(mon->p_guage()->value(), 100);

    // The total is 0 here, so there is nothing to work out a percentage from and the bar has to
    // stay at 0.
    mon->update_monitor(MonitorMode::kReceiveStart, bytes, 0, 0, 0);
    bytes = 300;
    mon->update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 3, 0);
    mon->update_monitor(MonitorMode::kReceiveEnd, bytes, 0, 0, 0);
    // The closing line brings the bar's box back into view.
    WindowViews(*window).show_status(QStringLiteral("転送は正常に終了しました"));
    EXPECT_FALSE(mon->p_guage()->isHidden());
    EXPECT_EQ(mon->p_guage()->shown_value(), 0);
    EXPECT_EQ(mon->p_guage()->value(), 0);
}

// A screen reader hears the counters at a human pace and the closing line at once.
TEST_F(MonitorReadingTest, AReaderHearsTheCountersPacedAndTheirLastValuesWhenTheTransferEnds) {
    // Returns the accessible name, which is what a reader speaks and may lag behind the text on
    // screen.
    const auto heard = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    qint32 bytes = 0;
    mon->update_monitor(MonitorMode::kSendStart, bytes, 12000, 0, 1);
    EXPECT_EQ(heard(mon->lbl_send_size()), QStringLiteral("0"));
    for (int block = 1; block <= 100; ++block) {
        // Set again before each report, as it is the size of one block and not a running sum: 100
        // blocks of 120 make the 12000 announced at the start. The file is counted in the last
        // report only.
        bytes = 120;
        mon->update_monitor(MonitorMode::kSendProgress, bytes, 0, block == 100 ? 1 : 0, 0);
    }
    // Every report is on screen; a burst within the interval reached the reader once at most.
    EXPECT_EQ(mon->lbl_send_size()->text(), QStringLiteral("12000"));
    EXPECT_EQ(mon->lbl_send_num()->text(), QStringLiteral("1"));
    // Holds only while the whole loop takes less time than the pacing interval.
    EXPECT_NE(heard(mon->lbl_send_size()), QStringLiteral("12000"));
    // The bar as well: drawn at every report, heard at the same pace.
    QAccessibleValueInterface* bar =
        QAccessible::queryAccessibleInterface(mon->p_guage())->valueInterface();
    EXPECT_EQ(mon->p_guage()->shown_value(), 100);
    EXPECT_LT(bar->currentValue().toInt(), 100);
    // The end of the transfer does not wait for the interval: the reader gets the last values at
    // once.
    mon->update_monitor(MonitorMode::kSendEnd, bytes, 0, 0, 0);
    EXPECT_EQ(bar->currentValue().toInt(), 100);
    EXPECT_EQ(heard(mon->lbl_send_size()), QStringLiteral("12000"));
    EXPECT_EQ(heard(mon->lbl_send_num()), QStringLiteral("1"));

    mon->update_monitor(MonitorMode::kReceiveStart, bytes, 0, 0, 0);
    // A new start puts the counter back to 0 for the reader straight away, without pacing.
    EXPECT_EQ(heard(mon->lbl_send_size()), QStringLiteral("0"));
    bytes = 300;
    mon->update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 3, 0);
    bytes = 300;
    mon->update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 3, 0);
    mon->update_monitor(MonitorMode::kReceiveEnd, bytes, 0, 0, 0);
    EXPECT_EQ(heard(mon->lbl_guage_receive_status()), QStringLiteral("データの受信を完了しました"));
    // The two reports add up: 300 + 300 bytes, and below 3 + 3 files.
    EXPECT_EQ(heard(mon->lbl_send_size()), QStringLiteral("600"));
    EXPECT_EQ(heard(mon->lbl_send_num()), QStringLiteral("6"));
}

} // namespace
} // namespace korinte::testing
