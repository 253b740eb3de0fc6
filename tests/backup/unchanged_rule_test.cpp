// When a file listed now may be taken from an earlier backup's copy instead of from the device,
// judged by the device's own dates alone; and how a listing's date reads.

#include "backup/unchanged_rule.h"
#include "pclink/listed_file.h"
#include "tests/support/zone_for_test.h"

#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

// Builds a row of a file received whole: one size serves as both the listed and the received one,
// and the state is Ok. The drive is fixed to S1, so a case that needs another drive or state has
// to set it itself.
ManifestEntry row(const char* name, qint64 size, const char* date) {
    ManifestEntry e;
    e.drive = QStringLiteral("S1");
    e.device_name = name;
    e.name = QString::fromLatin1(name);
    e.listed_size = size;
    e.listed_date = QString::fromLatin1(date);
    e.received_size = size;
    e.sha256 = QByteArray(64, 'a');
    e.state = ManifestEntry::State::Ok;
    return e;
}

// Takes its arguments in the same order as row(), so a case can repeat a row's values and vary
// just the one it is about.
ListedFile listed(const char* name, qint64 size, const char* date) {
    ListedFile f;
    f.device_name = name;
    f.size = size;
    f.date = QString::fromLatin1(date);
    return f;
}

TEST(UnchangedRule, OnlyTheSameRowOlderThanTheNewestListedDateIsUnchanged) {
    // The earlier listings' newest date is 24-05-06 07:08 (OTHER.TXT).
    Manifest earlier;
    // The newest date sits in the middle, so taking the first or the last row would give a wrong
    // answer. The cases below pick these rows by index, so their order matters.
    earlier.entries = {row("MEMO.TXT", 7, "24-05-06 06:00"), row("OTHER.TXT", 3, "24-05-06 07:08"),
                       row("OLD.TXT", 9, "23-12-31 23:59")};
    // A row for an absent drive carries no listed date. It must neither stop the search for the
    // newest date nor count as one.
    ManifestEntry absent;
    absent.drive = QStringLiteral("S2");
    absent.state = ManifestEntry::State::Absent;
    earlier.entries.append(absent);
    const std::optional<QDateTime> newest = newest_listed_date(earlier);
    ASSERT_TRUE(newest.has_value());
    // Compared in UTC because QDateTime equality compares instants: the same clock reading in the
    // PC's own zone would differ wherever that zone is not at UTC.
    EXPECT_EQ(*newest, QDateTime(QDate(2024, 5, 6), QTime(7, 8), Qt::UTC));

    // Each false case breaks one condition and keeps the others. The date set back to 05:00 is
    // still older than the newest, 07:08, so it is refused because it differs from the row's
    // 06:00: dates must be equal, not merely older.
    const struct {
        const char* what;
        ListedFile now;
        ManifestEntry row;
        bool unchanged;
    } cases[] = {
        {"same row, older than the newest", listed("MEMO.TXT", 7, "24-05-06 06:00"),
         earlier.entries[0], true},
        {"an old year", listed("OLD.TXT", 9, "23-12-31 23:59"), earlier.entries[2], true},
        {"size differs", listed("MEMO.TXT", 8, "24-05-06 06:00"), earlier.entries[0], false},
        {"date differs", listed("MEMO.TXT", 7, "24-05-06 06:01"), earlier.entries[0], false},
        {"date set back (the device's clock went backwards)",
         listed("MEMO.TXT", 7, "24-05-06 05:00"), earlier.entries[0], false},
        {"carries the newest date: may have changed within that minute",
         listed("OTHER.TXT", 3, "24-05-06 07:08"), earlier.entries[1], false},
        {"another file's row", listed("NEW.TXT", 7, "24-05-06 06:00"), earlier.entries[0], false},
        {"no size in the listing", listed("MEMO.TXT", -1, "24-05-06 06:00"),
         [&] {
             // Both sides now hold -1, so the sizes agree; the refusal has to come from the size
             // being unknown.
             ManifestEntry e = earlier.entries[0];
             e.listed_size = -1;
             return e;
         }(),
         false},
        {"a date that does not read", listed("MEMO.TXT", 7, "someday"),
         [&] {
             // Here too both sides match, as text. A date that does not read cannot be placed
             // before the newest one, so equality is not enough.
             ManifestEntry e = earlier.entries[0];
             e.listed_date = QStringLiteral("someday");
             return e;
         }(),
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unchanged_since(c.now, c.row, newest), c.unchanged) << c.what;
    EXPECT_FALSE(
        unchanged_since(listed("MEMO.TXT", 7, "24-05-06 06:00"), earlier.entries[0], std::nullopt))
        << "without a newest date nothing is known to be older";
}

// In a PC zone whose clocks skip 02:00 to 03:00 that night, the device's 02:30 is still its
// newest date: that file is fetched again and the older ones may come from the earlier backup.
TEST(UnchangedRule, ADateInThePcsSummerTimeGapIsStillTheNewest) {
    // A named object, so it lasts until the end of the test; a temporary would be gone before the
    // first date is read.
    const ZoneForTest berlin("Europe/Berlin");
    Manifest earlier;
    // 01:59 is the last minute before the skipped hour. Were 02:30 dropped as invalid, 01:59 would
    // become the newest date and OLD.TXT would wrongly count as possibly changed.
    earlier.entries = {row("MEMO.TXT", 7, "26-03-28 12:00"), row("PHOTO.DAT", 3, "26-03-29 02:30"),
                       row("OLD.TXT", 9, "26-03-29 01:59")};
    const std::optional<QDateTime> newest = newest_listed_date(earlier);
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(*newest, QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC));
    EXPECT_TRUE(
        unchanged_since(listed("MEMO.TXT", 7, "26-03-28 12:00"), earlier.entries[0], newest));
    EXPECT_TRUE(
        unchanged_since(listed("OLD.TXT", 9, "26-03-29 01:59"), earlier.entries[2], newest));
    EXPECT_FALSE(
        unchanged_since(listed("PHOTO.DAT", 3, "26-03-29 02:30"), earlier.entries[1], newest));
    // The reading stays as the device wrote it, neither moved to 03:30 nor given a zone suffix.
    EXPECT_EQ(listed_date_iso("26-03-29 02:30"), QStringLiteral("2026-03-29T02:30:00"));
}

TEST(UnchangedRule, AManifestWithoutReadableDatesHasNoNewestDate) {
    Manifest m;
    // One date is empty and the other has month 13. With no newest date, unchanged_since() answers
    // false, as the first test shows.
    m.entries = {row("A.TXT", 1, ""), row("B.TXT", 1, "24-13-01 00:00")};
    EXPECT_FALSE(newest_listed_date(m).has_value());
}

// Years 00 to 79 fall in the 2000s and 80 to 99 in the 1900s: 79 reads as 2079, 80 as 1980. A
// one-digit hour and extra spaces are accepted; a four-digit year, 30 February and hour 24 are
// not.
TEST(ListedDate, ReadsTheDevicesColumnWithItsCenturyPivot) {
    const struct {
        const char* text;
        const char* iso; // empty: does not read
    } cases[] = {{"24-01-02 03:04", "2024-01-02T03:04:00"},
                 {"79-12-31 23:59", "2079-12-31T23:59:00"},
                 {"80-01-01 00:00", "1980-01-01T00:00:00"},
                 {"99-06-15 9:30", "1999-06-15T09:30:00"},
                 {" 24-01-02  03:04 ", "2024-01-02T03:04:00"},
                 {"24-02-30 00:00", ""},
                 {"24-01-02 24:00", ""},
                 {"2024-01-02 03:04", ""},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(listed_date_iso(QString::fromLatin1(c.text)), QString::fromLatin1(c.iso))
            << c.text;
}

} // namespace
} // namespace korinte::testing
