/*
 * Drives the BENCH panel through an open window: it checks button captions and placement, which
 * clicks reach the command runner, how the file list is ordered and replaced, and how the file
 * dialog is set up. Input goes in through widget clicks or the window's view interfaces, and
 * results are read back from the widgets or from the fixture's `world`, which holds the port and
 * the dialogs. A dialog answer has to be queued with choose() before the click that opens the
 * dialog; with none queued, the dialog answers Cancel. The filter parser is tested on its own,
 * without a window.
 */
#include "tests/ui/window_fixture.h"
#include "ui/file_filter.h"
#include "ui/twips.h"

#include <QTest>

namespace korinte::testing {
namespace {

class BenchTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        open_window();
        // The panel belongs to the window, so it can be fetched only after open_window(), and the
        // test must not delete it.
        bench = window->bench_panel();
        window->show_panel(QStringLiteral("BENCH"));
    }
    void choose(const QString& path) { world.dialogs.open_answers.push_back(path); }
    BenchPanel* bench = nullptr;
};

TEST_F(BenchTest, CommandButtonsCarryTheirGroupNameIndexAndCaption) {
    // Position is the button index. Captions do not identify a button: 13 and 17 share one, and so
    // do 14 and 18.
    const char* captions[kCommandButtonCount] = {"CFV(存在確認) ",
                                                 "CFF(情報取得)",
                                                 "CFD(ﾀﾞｳﾝﾛｰﾄﾞ)",
                                                 "CFC(ﾌｧｲﾙｸﾘｱ)",
                                                 "CFU(ｱｯﾌﾟﾛｰﾄﾞ)",
                                                 "【ﾊﾟｿｺﾝﾘﾝｸ解除】CLE",
                                                 "【ﾌｧｲﾙﾁｪｯｸ】 RFV + ﾌｧｲﾙ名",
                                                 "【ﾌｧｲﾙ情報取得】RFF + ﾌｧｲﾙ名",
                                                 "【ﾀﾞｳﾝﾛｰﾄﾞ】RFD",
                                                 "【ﾌｧｲﾙ削除】RFC + ﾌｧｲﾙ名",
                                                 "【ｱｯﾌﾟﾛｰﾄﾞ】RFU + ﾌｧｲﾙ名",
                                                 "送信ｷｬﾝｾﾙ",
                                                 "ﾌｧｲﾙ情報取得",
                                                 "PC->ZAU",
                                                 "ZAU->PC",
                                                 "完全ﾊﾞｯｸｱｯﾌﾟ",
                                                 "完全ﾚｽﾄｱ",
                                                 "PC->ZAU",
                                                 "ZAU->PC",
                                                 "閉じる(&C)",
                                                 "ｶﾗｻﾞｳｵｰﾌﾟﾆﾝｸﾞ"};
    for (int i = 0; i < kCommandButtonCount; ++i) {
        auto* button = window->findChild<QPushButton*>(QStringLiteral("cmd_cmd_%1").arg(i));
        // An assertion rather than an expectation, because the next lines dereference the button.
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button, bench->cmd_cmd(i));
        EXPECT_EQ(button->property("index").toInt(), i);
        EXPECT_EQ(button->text(), QString::fromUtf8(captions[i])) << i;
        // 11 has no action; 20's purpose is not known, and its tooltip says so.
        EXPECT_EQ(button->isEnabled(), i != 11 && i != 20) << i;
    }
}

TEST_F(BenchTest, CommandBoxLiesBeyondTheVisibleEdge) {
    EXPECT_EQ(window->size(), twips_size(9435, 4635));
    EXPECT_EQ(bench->command_box()->title(), QStringLiteral("コマンド"));
    for (int i : {0, 1, 2, 3, 4, 11}) {
        // The buttons may be nested in a box, so their origin is mapped into bench coordinates
        // before the rectangles are compared.
        const QRect on_bench(bench->cmd_cmd(i)->mapTo(bench, QPoint(0, 0)),
                             bench->cmd_cmd(i)->size());
        EXPECT_FALSE(bench->rect().intersects(on_bench)) << i;
        EXPECT_TRUE(bench->cmd_cmd(i)->visibleRegion().isEmpty()) << i;
    }
    // These must lie wholly inside the bench, not merely overlap it. Indexes 13 to 16 are in
    // neither list, so this test says nothing about where they are.
    for (int i : {5, 6, 7, 8, 9, 10, 12, 17, 18, 19, 20})
        EXPECT_TRUE(bench->rect().contains(
            QRect(bench->cmd_cmd(i)->mapTo(bench, QPoint(0, 0)), bench->cmd_cmd(i)->size())))
            << i;
}

TEST_F(BenchTest, CommandButtonsCallTheRunnerWithTheirIndex) {
    QList<int> pressed;
    window->set_command_runner([&pressed](int index) { pressed << index; });
    for (int i : {0, 7, 13, 15, 20, 19})
        QTest::mouseClick(bench->cmd_cmd(i), Qt::LeftButton);
    // 20 is disabled: a click on it reaches no one.
    EXPECT_EQ(pressed, (QList<int>{0, 7, 13, 15, 19}));
    EXPECT_FALSE(bench->cmd_cmd(20)->toolTip().isEmpty());
    // With a runner installed, button 19 just reports its index and the panel stays. Without one,
    // the same button closes the port and shows MAIN, as the next test checks.
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

TEST_F(BenchTest, CloseWithoutARunnerClosesThePortAndShowsMain) {
    // The port is opened first, so that finding it closed afterwards proves the click did it.
    ASSERT_TRUE(window->channel().init_port(0));
    bench->cmd_cmd(19)->click();
    EXPECT_FALSE(world.port.is_open());
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});
}

TEST_F(BenchTest, ButtonsWithoutAnActionDoNothingYet) {
    // No runner is installed here, so these clicks meet the window's own handling: no port opened,
    // nothing written, no change of panel.
    for (int i : {12, 13, 14, 15, 16, 20})
        bench->cmd_cmd(i)->click();
    EXPECT_TRUE(world.port.opened_ports.isEmpty());
    EXPECT_TRUE(world.port.writes.isEmpty());
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

TEST_F(BenchTest, FileListSortsWithoutRegardToCaseKeepsDuplicatesAndRawBytes) {
    PcLinkView& view = window->pclink_view();
    // The length 7 is five ASCII characters plus two raw bytes. Those two are absent from the
    // shown text, so they can be recovered only from the entry itself.
    view.add_file_list_line({QStringLiteral("b.BAS"), QByteArray("b.BAS\x81\x40", 7)});
    view.add_file_list_line({QStringLiteral("A.BAS"), QByteArray("A.BAS")});
    view.add_file_list_line({QStringLiteral("C.BAS"), QByteArray("C.BAS")});
    view.add_file_list_line({QStringLiteral("A.BAS"), QByteArray("A.BAS")});
    QListWidget* list = bench->lst_file();
    // Added as b, A, C, A. A case-sensitive sort would put b.BAS last, after C.BAS; here it comes
    // third.
    EXPECT_EQ(items_of(list), (QStringList{"A.BAS", "A.BAS", "b.BAS", "C.BAS"}));
    // The entry moved from row 0 to row 2 as the others were added, and its raw bytes must have
    // moved with it.
    EXPECT_EQ(BenchPanel::entry_of(list->item(2)).device_bytes, QByteArray("b.BAS\x81\x40", 7));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    view.show_response(BenchResponse::answer("DOK"));
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("DOK"));
    view.clear_file_list();
    EXPECT_EQ(list->count(), 0);
}

// Picked paths accumulate: A goes in ahead of the B already there, and picking A again adds a
// second row instead of being ignored.
TEST_F(BenchTest, SelectFileAddsThePathInItsSortedPlace) {
    choose(QStringLiteral("/home/u/B.BAS"));
    bench->cmd_select_file()->click();
    EXPECT_EQ(items_of(bench->lst_file()), QStringList{"/home/u/B.BAS"});
    choose(QStringLiteral("/home/u/A.BAS"));
    bench->cmd_select_file()->click();
    choose(QStringLiteral("/home/u/A.BAS"));
    bench->cmd_select_file()->click();
    EXPECT_EQ(items_of(bench->lst_file()),
              (QStringList{"/home/u/A.BAS", "/home/u/A.BAS", "/home/u/B.BAS"}));
}

// Rows that came from the device are dropped when a path is picked, so the two kinds do not mix.
// Compare the previous test, where rows that were themselves picked are kept.
TEST_F(BenchTest, SelectFileReplacesADeviceListing) {
    window->pclink_view().add_file_list_line({QStringLiteral("GAME    .BAS   1234"), {"x"}});
    window->pclink_view().add_file_list_line({QStringLiteral("MEMO    .TXT     56"), {"y"}});
    choose(QStringLiteral("C:\\A\\X.BAS"));
    bench->cmd_select_file()->click();
    EXPECT_EQ(items_of(bench->lst_file()), QStringList{"C:\\A\\X.BAS"});
}

TEST_F(BenchTest, CancelledSelectionLeavesTheListAlone) {
    window->pclink_view().add_file_list_line({QStringLiteral("GAME    .BAS   1234"), {"x"}});
    bench->cmd_select_file()->click(); // the dialog answers Cancel
    EXPECT_EQ(items_of(bench->lst_file()), QStringList{"GAME    .BAS   1234"});
    QString chosen = QStringLiteral("left over");
    // On Cancel the caller's string is emptied as well as false returned, so an old path cannot be
    // taken for a new choice.
    EXPECT_FALSE(window->pick_file(QStringLiteral("All|*.*|"), 1, chosen));
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(BenchTest, SelectionDialogIsSetUpAndOffersTheLastName) {
    choose(QStringLiteral("/data/GAME.BAS"));
    bench->cmd_select_file()->click();
    // No answer is queued for this second click, so it is cancelled, but the request is still
    // recorded and shows which name was offered.
    bench->cmd_select_file()->click();
    ASSERT_EQ(world.dialogs.open_requests.size(), 2);
    // The reference into the list stays valid because no further dialog opens while it is in use.
    const OpenFileRequest& first = world.dialogs.open_requests[0];
    EXPECT_EQ(first.title, QStringLiteral("ファイルの選択"));
    EXPECT_EQ(first.default_suffix, QStringLiteral("TXT"));
    EXPECT_EQ(first.initial_filter, 0);
    ASSERT_EQ(first.filters.size(), 2);
    EXPECT_EQ(first.filters[0].description, QStringLiteral("BAS File (*.BA*)"));
    EXPECT_EQ(first.filters[0].patterns, QStringList{"*.BA*"});
    EXPECT_EQ(first.filters[1].patterns, QStringList{"*.*"});
    EXPECT_TRUE(first.initial_name.isEmpty());
    EXPECT_EQ(world.dialogs.open_requests[1].initial_name, QStringLiteral("/data/GAME.BAS"));
}

TEST_F(BenchTest, PickFileTakesTheCallersFilterAndIndex) {
    choose(QStringLiteral("/data/s.zrs"));
    QString chosen;
    EXPECT_TRUE(window->pick_file(
        QStringLiteral("ZRS TEXT File (*.ZRS;*.TXT)|*.ZRS;*.TXT|All Files(*.*)|*.*|"), 2, chosen));
    EXPECT_EQ(chosen, QStringLiteral("/data/s.zrs"));
    const OpenFileRequest& request = world.dialogs.open_requests.last();
    // The caller counts filters from 1 and the request from 0, so index 2 becomes 1, the All Files
    // entry.
    EXPECT_EQ(request.initial_filter, 1);
    ASSERT_EQ(request.filters.size(), 2);
    EXPECT_EQ(request.filters[0].patterns, (QStringList{"*.ZRS", "*.TXT"}));
}

// Descriptions and patterns alternate between bars. A closing bar adds no empty entry, leaving it
// out loses none, and semicolons split one entry into several patterns. An empty filter gives an
// empty list.
TEST(FileFilterTest, ConvertsBarSeparatedPairs) {
    const struct {
        const char* filter;
        int entries;
        const char* last_description;
        const char* last_patterns;
    } cases[] = {
        {"BAS File (*.BA*)|*.BA*|All Files (*.*)|*.*|", 2, "All Files (*.*)", "*.*"},
        {"ZRS TEXT File (*.ZRS;*.TXT)|*.ZRS;*.TXT|", 1, "ZRS TEXT File (*.ZRS;*.TXT)",
         "*.ZRS,*.TXT"},
        {"Text|*.TXT", 1, "Text", "*.TXT"},
        {"", 0, "", ""},
    };
    for (const auto& c : cases) {
        const QList<FileFilter> filters = parse_file_filter(QString::fromLatin1(c.filter));
        ASSERT_EQ(filters.size(), c.entries) << c.filter;
        // last() must not be called on an empty list, so the case without entries ends here.
        if (c.entries == 0)
            continue;
        EXPECT_EQ(filters.last().description, QString::fromLatin1(c.last_description));
        EXPECT_EQ(filters.last().patterns.join(QLatin1Char(',')),
                  QString::fromLatin1(c.last_patterns));
    }
}

TEST_F(BenchTest, ListClearEmptiesWhateverTheListHolds) {
    bench->cmd_lst_File()->click(); // on an empty list
    EXPECT_EQ(bench->lst_file()->count(), 0);
    choose(QStringLiteral("/a/B.BAS"));
    bench->cmd_select_file()->click();
    bench->cmd_lst_File()->click();
    EXPECT_EQ(bench->lst_file()->count(), 0);
}

// Leaving the panel and coming back must not reset what the user typed, even text that was not
// picked from the list.
TEST_F(BenchTest, InputsKeepTheirContentAcrossPanelSwitches) {
    bench->cmb_drive()->setEditText(QStringLiteral("FM3:"));
    bench->cmb_file()->setEditText(QStringLiteral("*.TXT"));
    window->show_panel(QStringLiteral("MAIN"));
    window->show_panel(QStringLiteral("BENCH"));
    EXPECT_EQ(bench->cmb_drive()->currentText(), QStringLiteral("FM3:"));
    EXPECT_EQ(bench->cmb_file()->currentText(), QStringLiteral("*.TXT"));
}

} // namespace
} // namespace korinte::testing
