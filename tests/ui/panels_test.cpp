/*
 * Checks what the main window shows after a panel switch: which panel is visible, how large the
 * window becomes, and how the log list, the start buttons and the fonts behave. Each test opens
 * its own window through the fixture, acts through show_panel(), button clicks or append_log(),
 * then reads the widgets back. The event pump and the clock belong to the fixture's world, so
 * waits cost virtual time and calls to the pump can be counted.
 */
#include "tests/ui/window_fixture.h"
#include "ui/twips.h"
#include "ui/ui_fonts.h"

#include <QFontInfo>

#include <QCoreApplication>

namespace korinte::testing {
namespace {

using PanelTest = WindowTest;

// The name is matched without regard to case, and the window takes the panel's size, given in
// twips and converted by twips_size().
TEST_F(PanelTest, BenchByAnyCaseGetsTheBenchSizeWithOnlyTheBenchVisible) {
    frm_tevo& w = open_window();
    w.show_panel(QStringLiteral("bench"));
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
    EXPECT_EQ(w.size(), twips_size(9435, 4635));
    EXPECT_EQ(w.bench_panel()->pos(), QPoint(0, 0));
    EXPECT_TRUE(w.isVisible());

    // Going from the wide bench to the narrower main panel has to shrink the window again: 9435
    // twips of width become 6615 at the same height.
    w.show_panel(QStringLiteral("MAIN"));
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});
    EXPECT_EQ(w.size(), twips_size(6615, 4635));
}

// The cases run in one window, so each switch starts from the panel the previous case left. A
// panel that was not hidden again would show up as a second entry in visible_panels().
TEST_F(PanelTest, EverySwitchLeavesExactlyOnePanelVisible) {
    frm_tevo& w = open_window();
    const struct {
        const char* name;
        const char* visible;
        const char* frame;
        const char* caption;
    } cases[] = {
        {"ENV", "ENV", "fr_env", "通信環境設定"},
        {"mon", "MON", "fr_mon", "Advanced Korinte 通信状況モニタ"},
        {"Dispatch", "DISPATCH", "fr_dispatch", "Advanced Korinte 転送前確認"},
        {"BENCH", "BENCH", "fr_bench", "Advanced Korinte テストベンチ"},
        {"main", "MAIN", "fr_main", "     Advanced Korinte チェックパネル"},
    };
    for (const auto& c : cases) {
        w.show_panel(QString::fromLatin1(c.name));
        EXPECT_EQ(visible_panels(), QStringList{QString::fromLatin1(c.visible)}) << c.name;
        auto* frame = w.findChild<QGroupBox*>(QString::fromLatin1(c.frame));
        ASSERT_NE(frame, nullptr) << c.frame;
        EXPECT_EQ(frame->title(), QString::fromUtf8(c.caption));
        // The window has no size of its own per panel to compare with here; it must equal the
        // panel's frame, so resizing a frame has to carry the window along.
        EXPECT_EQ(w.size(), frame->size()) << c.name;
    }
}

// BENCH is shown first to give the window a known size. The unknown name then changes visibility
// alone, so 9435 by 4635 twips must survive it.
TEST_F(PanelTest, UnknownNameHidesEveryPanelAndKeepsTheSize) {
    frm_tevo& w = open_window();
    w.show_panel(QStringLiteral("BENCH"));
    w.show_panel(QStringLiteral("NOWHERE"));
    EXPECT_TRUE(visible_panels().isEmpty());
    EXPECT_EQ(w.size(), twips_size(9435, 4635));
}

TEST_F(PanelTest, MonitorIsDrawnBeforeTheTransferStarts) {
    frm_tevo& w = open_window();
    // The counter is read just before the switch, because opening the window may already have
    // pumped events. Showing MON must add exactly one pass.
    const int before = world.pump.process_pending_calls;
    w.show_panel(QStringLiteral("MON"));
    EXPECT_EQ(world.pump.process_pending_calls, before + 1);
}

TEST_F(PanelTest, StartButtonsSetTheWizardAnswerAndWakeTheWait) {
    frm_tevo& w = open_window();
    w.show_panel(QStringLiteral("DISPATCH"));
    for (int index : {0, 1}) {
        // The answer goes back to 0 in each round, so a value left by the previous button cannot
        // satisfy the check. Button 0 yields 1 and button 1 yields 2.
        w.set_wizard_answer(0);
        w.dispatch_panel()->cmd_start(index)->click();
        EXPECT_EQ(w.wizard_answer(), index + 1);
        // A woken wait returns at once instead of sleeping to its limit.
        const qint64 before = world.scheduler.now_ms();
        // The click comes before the wait, so the wake has to be remembered until the wait begins.
        // Otherwise the virtual clock would move on towards the 60000 ms limit.
        world.pump.wait_for_activity(60000);
        EXPECT_EQ(world.scheduler.now_ms(), before);
    }
    EXPECT_EQ(w.dispatch_panel()->cmd_start(0)->text(), QStringLiteral("開始(&G)"));
    EXPECT_EQ(w.dispatch_panel()->cmd_start(1)->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(w.dispatch_panel()->cmd_start(1)->objectName(), QStringLiteral("cmd_start_1"));
    EXPECT_EQ(w.dispatch_panel()->cmd_start(1)->property("index").toInt(), 1);
}

TEST_F(PanelTest, LogListLiesOutsideEveryPanelAndClears) {
    frm_tevo& w = open_window();
    w.show_panel(QStringLiteral("BENCH"));
    // An x at or past the window's width puts the list and its button beyond the right edge: they
    // exist and work, but the user does not see them.
    EXPECT_GE(w.List1()->x(), w.width());
    EXPECT_GE(w.cmd_clear()->x(), w.width());
    w.link_view().append_log(QStringLiteral("SOH"));
    w.link_view().append_log(QStringLiteral("EOT"));
    EXPECT_EQ(w.log_model()->lines(), (QStringList{"SOH", "EOT"}));
    EXPECT_EQ(w.List1()->model(), w.log_model());
    w.cmd_clear()->click();
    EXPECT_EQ(w.log_model()->line_count(), 0);
    EXPECT_EQ(w.log_model()->rowCount(), 0);
}

TEST_F(PanelTest, TheLogKeepsItsNewestLinesOnly) {
    frm_tevo& w = open_window();
    // 2500 lines go into a log that holds 2000. The oldest 500, numbered 0 to 499, drop out, which
    // leaves "500" first and "2499" last.
    for (int i = 0; i < 2500; ++i)
        w.link_view().append_log(QString::number(i));
    const QStringList lines = w.log_model()->lines();
    ASSERT_EQ(lines.size(), 2000);
    EXPECT_EQ(lines.first(), QStringLiteral("500"));
    EXPECT_EQ(lines.last(), QStringLiteral("2499"));
}

TEST_F(PanelTest, TheLogOutOfViewChangesNoRowsWhileLinesArrive) {
    frm_tevo& w = open_window();
    w.show_panel(QStringLiteral("MON"));
    LogRingModel* model = w.log_model();
    // Inserts, removals and resets are all counted, since any of them would make an attached view
    // work while a transfer is running. 3000 lines also exceed the 2000 the log keeps, so dropping
    // old lines is covered as well as adding new ones.
    int row_signals = 0;
    QObject::connect(model, &LogRingModel::rowsInserted, [&] { ++row_signals; });
    QObject::connect(model, &LogRingModel::rowsRemoved, [&] { ++row_signals; });
    QObject::connect(model, &LogRingModel::modelReset, [&] { ++row_signals; });
    for (int i = 0; i < 3000; ++i)
        w.link_view().append_log(QString::number(i));
    // Updates that were queued rather than made at once get their chance to run before the count
    // is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(row_signals, 0);
    EXPECT_EQ(model->lines().last(), QStringLiteral("2999"));
}

TEST_F(PanelTest, EveryControlUsesOneOfTheProgramsFontLists) {
    frm_tevo& w = open_window();
    // The comparison uses the families asked for, not the font the machine resolves them to, so
    // the result does not depend on which fonts are installed. The size passed to serif_font()
    // plays no part in it.
    const QList<QStringList> lists = {gothic_font().families(), fixed_font().families(),
                                      serif_font(24).families()};
    // Everything that shows text: labels, buttons, captions, lists.
    for (QWidget* control : w.findChildren<QWidget*>()) {
        const bool shows_text =
            qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control) ||
            qobject_cast<QGroupBox*>(control) || qobject_cast<QComboBox*>(control) ||
            qobject_cast<QListWidget*>(control);
        if (!shows_text)
            continue;
        EXPECT_TRUE(lists.contains(control->font().families()))
            << control->objectName().toStdString() << ": "
            << control->font().families().join(QLatin1Char(',')).toStdString();
    }
    // The main panel's buttons and blue lines get the same face as the bench's.
    const QString bench_face = QFontInfo(w.bench_panel()->cmd_cmd(6)->font()).family();
    // Here the resolved face is compared as well, because two controls could ask for the same list
    // and still be drawn differently.
    MainPanel* main = w.main_panel();
    for (QWidget* control :
         {static_cast<QWidget*>(main->cmd_check()), static_cast<QWidget*>(main->cmd_bench()),
          static_cast<QWidget*>(main->cmd_end()),
          main->findChild<QWidget*>(QStringLiteral("lbl_feature1")),
          main->findChild<QWidget*>(QStringLiteral("lbl_feature2"))}) {
        // findChild() returns null when no child has the name, and the next check dereferences the
        // pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->font().families(), gothic_font().families())
            << control->objectName().toStdString();
        EXPECT_EQ(QFontInfo(control->font()).family(), bench_face)
            << control->objectName().toStdString();
    }
}

} // namespace
} // namespace korinte::testing
