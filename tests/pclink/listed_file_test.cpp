#include "pclink/listed_file.h"
#include "tests/support/zone_for_test.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

TEST(ListedFileTest, SizeAndDateComeFromTheirColumns) {
    // No dot stands in this line: the padded name and the extension are joined with one.
    const ListedFile file = parse_listing_line("MEMO     TXT    1234 24-05-06 07:08");
    EXPECT_EQ(file.device_name, QByteArray("MEMO.TXT"));
    EXPECT_EQ(file.size, 1234);
    EXPECT_EQ(file.date, QStringLiteral("24-05-06 07:08"));
}

// A size column that holds no number, or a negative one, is an unknown size, never a count.
TEST(ListedFileTest, ASizeColumnThatIsNoSizeReadsAsUnknown) {
    const struct {
        const char* line;
        qint64 size;
    } table[] = {
        {"MEMO     TXT    1234 24-05-06 07:08", 1234}, {"MEMO     TXT       0 24-05-06 07:08", 0},
        {"MEMO     TXT     abc 24-05-06 07:08", -1},   {"MEMO     TXT     -12 24-05-06 07:08", -1},
        {"MEMO     TXT         24-05-06 07:08", -1},   {"MEMO     TXT", -1},
    };
    for (const auto& row : table)
        EXPECT_EQ(parse_listing_line(row.line).size, row.size) << row.line;
}

// Two-digit years begin in 1980, as DOS dates do.
TEST(ListedFileTest, ListedDatesReadTwoDigitYearsFrom1980On) {
    struct Row {
        const char* text;
        int year, month, day, hour, minute; // year 0: not a date
    } const table[] = {
        {"24-05-06 07:08", 2024, 5, 6, 7, 8},
        {"80-01-01 00:00", 1980, 1, 1, 0, 0},
        {"99-12-31 23:59", 1999, 12, 31, 23, 59},
        {"00-02-29 12:00", 2000, 2, 29, 12, 0},
        {"79-12-31 23:59", 2079, 12, 31, 23, 59},
        {" 24-05-06 07:08 ", 2024, 5, 6, 7, 8},
        {"24-02-30 07:08", 0, 0, 0, 0, 0},
        {"24-05-06 25:08", 0, 0, 0, 0, 0},
        {"2024-05-06 07:08", 0, 0, 0, 0, 0},
        {"24/05/06 07:08", 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
    };
    for (const Row& row : table) {
        const std::optional<QDateTime> date = listed_date_time(QString::fromLatin1(row.text));
        if (row.year == 0) {
            EXPECT_FALSE(date) << row.text;
            continue;
        }
        ASSERT_TRUE(date) << row.text;
        EXPECT_EQ(*date, QDateTime(QDate(row.year, row.month, row.day), QTime(row.hour, row.minute),
                                   Qt::UTC))
            << row.text;
    }
}

// The device's clock knows no zone: a date that falls in the PC's summer-time gap (Berlin goes
// from 02:00 to 03:00 on 2026-03-29) reads, prints and compares as listed. Only the moment given
// to a PC file takes the zone, the gap time moved forward by the C library.
TEST(ListedFileTest, ListedDatesTakeNoZoneAndOnlyThePcFileTimeDoes) {
    const testing::ZoneForTest berlin("Europe/Berlin");
    const std::optional<QDateTime> gap = listed_date_time(QStringLiteral("26-03-29 02:30"));
    const std::optional<QDateTime> before = listed_date_time(QStringLiteral("26-03-29 01:59"));
    const std::optional<QDateTime> after = listed_date_time(QStringLiteral("26-03-29 03:00"));
    ASSERT_TRUE(gap && before && after);
    EXPECT_TRUE(gap->isValid());
    EXPECT_LT(*before, *gap);
    EXPECT_LT(*gap, *after);
    EXPECT_EQ(listed_date_iso_text(*gap), QStringLiteral("2026-03-29T02:30:00"));
    // In the hour the clocks go back, two listed times keep their order too.
    EXPECT_LT(*listed_date_time(QStringLiteral("26-10-25 02:10")),
              *listed_date_time(QStringLiteral("26-10-25 02:50")));

    EXPECT_EQ(listed_date_on_this_pc(*gap).toUTC(),
              QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC))
        << "02:30 read as winter time, shown as 03:30 summer time";
    EXPECT_EQ(listed_date_on_this_pc(*before).toUTC(),
              QDateTime(QDate(2026, 3, 29), QTime(0, 59), Qt::UTC));
    EXPECT_EQ(listed_date_on_this_pc(*listed_date_time(QStringLiteral("26-07-01 12:00"))).toUTC(),
              QDateTime(QDate(2026, 7, 1), QTime(10, 0), Qt::UTC));
    EXPECT_FALSE(listed_date_on_this_pc(QDateTime()).isValid());
}

} // namespace
} // namespace korinte
