/*
 * Checks a progress bar that keeps two values: the one drawn, which follows each change, and the
 * one a screen reader gets, which changes at most once per interval unless settled. The clock is
 * passed in, so the tests set the time themselves.
 */
#include "ui/paced_bar.h"

#include <QAccessible>
#include <QImage>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

double reader_hears(QProgressBar& bar) {
    return QAccessible::queryAccessibleInterface(&bar)->valueInterface()->currentValue().toDouble();
}

// Range, text and size are made equal, so two pictures can differ only by the value drawn.
QImage picture_of(QProgressBar& bar) {
    bar.setRange(0, 100);
    bar.setTextVisible(false);
    bar.resize(200, 24);
    return bar.grab().toImage();
}

TEST(PacedBarTest, TheScreenShowsEveryValueAndTheReaderHearsItAtItsPace) {
    qint64 now = 5000;
    PacedBar bar(1000, nullptr, [&now] { return now; });
    bar.setRange(0, 100);
    bar.show_value(10);
    EXPECT_EQ(reader_hears(bar), 10.0) << "a change after quiet is heard at once";
    now = 5040;
    bar.show_value(20);
    now = 5500;
    bar.show_value(30);
    EXPECT_EQ(bar.shown_value(), 30);
    EXPECT_EQ(reader_hears(bar), 10.0) << "a burst waits for the interval";
    now = 5600;
    bar.settle();
    EXPECT_EQ(reader_hears(bar), 30.0) << "settling tells the value shown";
    bar.show_value(250);
    EXPECT_EQ(bar.shown_value(), 100) << "held within the range";
}

TEST(PacedBarTest, ItIsDrawnWithTheValueShownNotTheOneHeard) {
    qint64 now = 5000;
    PacedBar bar(1000, nullptr, [&now] { return now; });
    bar.setRange(0, 100);
    bar.show_value(40);
    now = 5010;
    bar.show_value(70);
    // The second change came 10 ms after the first, so value() still holds the one heard.
    ASSERT_EQ(bar.value(), 40);
    QProgressBar at_70;
    at_70.setValue(70);
    QProgressBar at_40;
    at_40.setValue(40);
    const QImage drawn = picture_of(bar);
    EXPECT_EQ(drawn, picture_of(at_70));
    EXPECT_NE(drawn, picture_of(at_40));
}

} // namespace
} // namespace korinte::testing
