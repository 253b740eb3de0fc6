/*
 * Tests a log that stores in two stages. append() puts a line into a ring of fixed size at once,
 * but the rows a view sees follow only in a batch: through apply_pending(), the batch timer or
 * set_in_view(true). lines() reads the ring and rows_of() the rows, so the tests can tell the two
 * stages apart, and signal spies show how the rows were changed.
 */
#include "ui/log_ring_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

QStringList rows_of(const LogRingModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.data(model.index(row)).toString());
    return rows;
}

// The end is left out: numbers(7, 12) gives 7 to 11.
QStringList numbers(int from, int to) {
    QStringList list;
    for (int i = from; i < to; ++i)
        list.append(QString::number(i));
    return list;
}

TEST(LogRingModel, KeepsTheNewestLinesWhateverHowManyCome) {
    // Once more than five lines have come, the first one kept is added - 5: 12 lines leave 7 to
    // 11.
    const struct {
        int added;
        int first_kept;
    } cases[] = {{0, 0}, {1, 0}, {5, 0}, {6, 1}, {12, 7}, {100000, 99995}};
    for (const auto& c : cases) {
        LogRingModel model(5);
        for (int i = 0; i < c.added; ++i)
            model.append(QString::number(i));
        EXPECT_EQ(model.lines(), numbers(c.first_kept, c.added)) << c.added;
        model.apply_pending();
        EXPECT_EQ(rows_of(model), numbers(c.first_kept, c.added)) << c.added;
    }
}

TEST(LogRingModel, RowsFollowInOneRemovalAndOneInsertionPerBatch) {
    LogRingModel model(2000);
    for (int i = 0; i < 1500; ++i)
        model.append(QString::number(i));
    model.apply_pending();
    QSignalSpy inserted(&model, &LogRingModel::rowsInserted);
    QSignalSpy removed(&model, &LogRingModel::rowsRemoved);
    QSignalSpy reset(&model, &LogRingModel::modelReset);
    for (int i = 1500; i < 2700; ++i)
        model.append(QString::number(i));
    EXPECT_EQ(model.rowCount(), 1500); // nothing moves until the batch
    model.apply_pending();
    ASSERT_EQ(removed.size(), 1);
    // Arguments 1 and 2 are the first and last row, both included. 2700 lines in a ring of 2000
    // push out the oldest 700, rows 0 to 699. That leaves 800 rows, so the 1200 new ones take rows
    // 800 to 1999.
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(removed[0][2].toInt(), 699);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 800);
    EXPECT_EQ(inserted[0][2].toInt(), 1999);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(rows_of(model), numbers(700, 2700));
}

TEST(LogRingModel, ABatchLongerThanTheRingStartsTheRowsAgain) {
    LogRingModel model(10);
    for (int i = 0; i < 10; ++i)
        model.append(QString::number(i));
    model.apply_pending();
    QSignalSpy reset(&model, &LogRingModel::modelReset);
    // 25 new lines replace all ten shown, so no row could be kept and a reset takes the place of
    // removal and insertion.
    for (int i = 10; i < 35; ++i)
        model.append(QString::number(i));
    // Rows the ring has overwritten show nothing until the batch; the others still show theirs.
    EXPECT_EQ(model.data(model.index(0)).toString(), QString());
    model.apply_pending();
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(rows_of(model), numbers(25, 35));
}

TEST(LogRingModel, TheBatchTimerAppliesLinesWhileInViewOnly) {
    LogRingModel model(100, nullptr, 1);
    model.append(QStringLiteral("a"));
    // The spy may come after append(), because the timer can fire only in the event loop that
    // wait() runs.
    QSignalSpy inserted(&model, &LogRingModel::rowsInserted);
    ASSERT_TRUE(inserted.wait(1000));
    EXPECT_EQ(rows_of(model), QStringList{"a"});

    model.set_in_view(false);
    model.append(QStringLiteral("b"));
    EXPECT_FALSE(inserted.wait(50));
    EXPECT_EQ(model.rowCount(), 1);
    model.set_in_view(true); // coming into view shows what came meanwhile
    EXPECT_EQ(rows_of(model), (QStringList{"a", "b"}));
}

TEST(LogRingModel, ClearEmptiesRingAndRows) {
    LogRingModel model(3);
    // Seven lines in three places have wrapped the ring, so clear() does not start from a freshly
    // filled one.
    for (int i = 0; i < 7; ++i)
        model.append(QString::number(i));
    model.apply_pending();
    model.clear();
    EXPECT_EQ(model.line_count(), 0);
    EXPECT_EQ(model.rowCount(), 0);
    model.append(QStringLiteral("x"));
    model.apply_pending();
    EXPECT_EQ(rows_of(model), QStringList{"x"});
}

} // namespace
} // namespace korinte::testing
