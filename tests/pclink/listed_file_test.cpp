/*
 * Checks how a listing line is split into name, size and date, and how the date text becomes a
 * date and time, with no value for text that isn't a real one.
 */
#include "pclink/listed_file.h"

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

// Two-digit years begin in 1980, as DOS dates do.
TEST(ListedFileTest, ListedDatesReadTwoDigitYearsFrom1980On) {
    // 80 to 99 give 1980 to 1999, and 00 to 79 give 2000 to 2079. The 00-02-29 row also pins the
    // century, since 1900 had no 29 February.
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
        // These rows move on before *date, since reading an empty optional is undefined.
        if (row.year == 0) {
            EXPECT_FALSE(date) << row.text;
            continue;
        }
        ASSERT_TRUE(date) << row.text;
        EXPECT_EQ(*date,
                  QDateTime(QDate(row.year, row.month, row.day), QTime(row.hour, row.minute)))
            << row.text;
    }
}

} // namespace
} // namespace korinte
