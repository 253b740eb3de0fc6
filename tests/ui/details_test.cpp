/*
 * Checks that a press of cmd_disp lists the lines of the response file in a separate window. Each
 * test writes the file at response_path() or leaves it absent, presses the button through
 * press_disp() and then looks at window->details_window(). The file has to be in place before the
 * press, because the list is filled from what is on disk at that moment.
 */
#include "tests/ui/window_fixture.h"
#include "ui/frm_list.h"
#include "ui/twips.h"

#include <QTest>

namespace korinte::testing {
namespace {

class DetailsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        open_window();
        window->show_panel(QStringLiteral("BENCH"));
    }
    void press_disp() { window->bench_panel()->cmd_disp()->click(); }
};

TEST_F(DetailsTest, ListsTheResponseFileSortedWithoutRegardToCase) {
    // Plain byte order would give B, C, a; only a comparison blind to case puts a first.
    write_file(response_path(), "B\r\na\r\nC\r\n");
    press_disp();
    frm_list* details = window->details_window();
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->windowTitle(), QStringLiteral("詳細表示"));
    EXPECT_EQ(details->size(), twips_size(5790, 5310));
    EXPECT_EQ(items_of(details->lst_list()), (QStringList{"a", "B", "C"}));
    EXPECT_EQ(details->cmd_close()->text(), QStringLiteral("閉じる(&C)"));
    // The main window stays usable.
    EXPECT_FALSE(details->isModal());
}

TEST_F(DetailsTest, PressingTwiceListsEachLineOnce) {
    write_file(response_path(), "B\r\na\r\n");
    press_disp();
    // The window is still open here. Lines added to the old ones would give four entries instead
    // of two.
    press_disp();
    EXPECT_EQ(items_of(window->details_window()->lst_list()), (QStringList{"a", "B"}));
}

TEST_F(DetailsTest, DecodesCodePage932) {
    // "ﾒﾓ" in half-width katakana and "表" (95 5C, whose second byte is a backslash).
    write_file(response_path(), QByteArray("\xD2\xD3.TXT\r\n\x95\x5C.BAS\r\n"));
    press_disp();
    EXPECT_EQ(items_of(window->details_window()->lst_list()),
              (QStringList{QStringLiteral("表.BAS"), QStringLiteral("ﾒﾓ.TXT")}));
}

TEST_F(DetailsTest, WithoutAResponseFileNothingIsShown) {
    press_disp();
    // The window object exists even when there is nothing to list; it is just not shown.
    ASSERT_NE(window->details_window(), nullptr);
    EXPECT_FALSE(window->details_window()->isVisible());
    EXPECT_TRUE(world.dialogs.shown.isEmpty());
}

TEST_F(DetailsTest, AnOpenWindowEmptiesWhenTheFileIsGone) {
    write_file(response_path(), "X\r\n");
    press_disp();
    QFile::remove(response_path());
    press_disp();
    EXPECT_TRUE(window->details_window()->isVisible());
    EXPECT_EQ(window->details_window()->lst_list()->count(), 0);
}

TEST_F(DetailsTest, EnterOrEscapeClosesAndDestroysTheWindow) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        write_file(response_path(), "X\r\n");
        press_disp();
        QPointer<frm_list> details = window->details_window();
        ASSERT_TRUE(details);
        QTest::keyClick(details->lst_list(), key);
        // A widget given to deleteLater() lives until its posted event is delivered. No event loop
        // does that here, so the test delivers it, and the QPointer then turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(details.isNull()) << key;
    }
}

} // namespace
} // namespace korinte::testing
