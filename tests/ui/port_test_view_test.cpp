/*
 * Runs the environment panel's port test against preset open results and measures the outcome: the
 * result lines must fit their list without scroll bars, and the list, its note and the button must
 * not overlap. The geometry is read after the events have been processed.
 */
#include "tests/ui/window_fixture.h"

#include <QApplication>
#include <QScrollBar>

namespace korinte::testing {
namespace {

using PortTestViewTest = WindowTest;

TEST_F(PortTestViewTest, AllSixResultLinesAreInViewWithoutScrolling) {
    open_window();
    // Results are preset for ports 1 to 8, though the list reports six. Port 3 is then overwritten
    // with a default OpenResult, so one line differs from the rest.
    for (int n = 1; n <= 8; ++n)
        world.port.open_results[n] = OpenResult{OpenResult::Kind::MissingOrBusy, 2, "missing"};
    world.port.open_results[3] = OpenResult{}; // the longest line: free for the device
    window->show_panel(QStringLiteral("ENV"));
    EnvPanel* env = window->env_panel();
    env->cmd_env(1)->click();
    // Pending layout work has to finish first, or the scroll ranges and item rectangles could
    // still be those of the empty list.
    QApplication::processEvents();

    QListWidget* list = env->lst_port();
    ASSERT_EQ(list->count(), 6);
    // A scroll bar whose maximum is 0 has nothing to scroll to.
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    // visualItemRect() is in viewport coordinates, hence the comparison with the viewport's
    // rectangle and not the list's.
    for (int row = 0; row < list->count(); ++row)
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(row))))
            << row << " " << list->item(row)->text().toStdString();

    // The note, the list and the button stand side by side inside the frame, none over another.
    auto* note = env->fr_test()->findChild<QLabel*>(QStringLiteral("lbl_test"));
    ASSERT_NE(note, nullptr);
    // heightForWidth() gives the height the wrapped text needs at the label's present width; a
    // lower label would cut off its last line.
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    const QRect inside = env->fr_test()->contentsRect();

    for (QWidget* part : {static_cast<QWidget*>(note), static_cast<QWidget*>(list),
                          static_cast<QWidget*>(env->cmd_test())})
        EXPECT_TRUE(inside.contains(part->geometry())) << part->objectName().toStdString();
    EXPECT_FALSE(note->geometry().intersects(list->geometry()));
    EXPECT_FALSE(note->geometry().intersects(env->cmd_test()->geometry()));
    EXPECT_FALSE(list->geometry().intersects(env->cmd_test()->geometry()));
}

} // namespace
} // namespace korinte::testing
