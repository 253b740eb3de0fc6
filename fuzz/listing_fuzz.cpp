// Listing lines come from the device. Any line reads to a name, a size and a date column; a date
// that reads is the device's wall clock as written, in any zone of this PC (the target runs in
// one with a daylight-saving gap), its ISO form reads back to it, and as a file's time on this PC
// it keeps its wall clock, or in the gap is moved forward, never made invalid. The rule for an
// unchanged file lets an earlier copy stand in only for the same name, size and date, strictly
// older than the newest date of the earlier listing.
#include "backup/manifest.h"
#include "backup/unchanged_rule.h"
#include "fuzz/fuzz_world.h"
#include "pclink/device_names.h"
#include "pclink/listed_file.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cstdlib>
#include <ctime>

using namespace korinte;
using korinte::fuzzing::check;

namespace {

// Before Qt first reads the zone.
const bool zone_with_a_gap = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
}();

// The moment a file dated `listed` is given on this PC. A wall clock that this zone has is kept;
// one in a daylight-saving gap is moved forward by the gap, as mktime moves it: it is read in
// the offset in force before the clocks went forward.
void check_time_on_this_pc(const QDateTime& listed) {
    const QDateTime on_pc = listed_date_on_this_pc(listed);
    check(on_pc.isValid(), "a listed date always has a moment on this PC");
    const QDateTime wall = on_pc.toLocalTime();
    const QDateTime as_written(listed.date(), listed.time(), Qt::UTC);
    const QDateTime wall_as_written(wall.date(), wall.time(), Qt::UTC);
    if (QDateTime(listed.date(), listed.time()).isValid()) {
        check(wall_as_written == as_written, "a wall clock this zone has is kept");
        return;
    }
    check(wall_as_written > as_written, "a wall clock in the gap is moved forward");
    const qint64 offset_after = on_pc.offsetFromUtc();
    const qint64 offset_before = as_written.addSecs(-offset_after).toLocalTime().offsetFromUtc();
    check(offset_before < offset_after &&
              on_pc.toSecsSinceEpoch() == as_written.toSecsSinceEpoch() - offset_before,
          "a wall clock in the gap is moved forward by the gap, read before the change");
}

void check_line(const QByteArray& line, const ListedFile& file) {
    check(file.line == line, "the line is kept as received");
    check(file.device_name == dos_name(line), "the name is the line's name columns");
    check(file.size >= -1 && file.size <= 9'999'999, "a size of seven columns or none");
    check(!file.date.startsWith(' ') && !file.date.endsWith(' '),
          "the date column is trimmed of spaces");

    const std::optional<QDateTime> at = listed_date_time(file.date);
    const QString iso = listed_date_iso(file.date);
    check(at.has_value() == !iso.isEmpty(), "the ISO form exists exactly when the date reads");
    if (!at)
        return;
    check(at->isValid(), "a date that reads is a valid date-time");
    check(at->date().year() >= 1980 && at->date().year() <= 2079, "two-digit years from 1980");
    check(at->time().second() == 0 && at->time().msec() == 0, "the listing goes to the minute");
    const QString text = file.date.trimmed();
    check(at->date().toString(QStringLiteral("yy-MM-dd")) == text.left(8),
          "the day is the one written, whatever the PC's zone");
    check(at->time().toString(QStringLiteral("mm")) == text.right(2) &&
              at->time().hour() == text.mid(8, text.size() - 11).trimmed().toInt(),
          "the time is the one written, whatever the PC's zone");
    check(iso.size() == 19 && iso[10] == QLatin1Char('T'), "the ISO form has no zone");
    check(QDate::fromString(iso.left(10), Qt::ISODate) == at->date() &&
              QTime::fromString(iso.mid(11), Qt::ISODate) == at->time(),
          "the ISO form reads back");
    const QString rewritten = at->toString(QStringLiteral("yy-MM-dd hh:mm"));
    const std::optional<QDateTime> again = listed_date_time(rewritten);
    check(again && again->date() == at->date() && again->time() == at->time(),
          "the date written again reads the same");
    static const QRegularExpression written_as_printed(
        QStringLiteral("^\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d$"));
    if (written_as_printed.match(text).hasMatch())
        check(rewritten == text, "a date prints back to what was read");
    check_time_on_this_pc(*at);
}

ManifestEntry row_of(const ListedFile& file) {
    ManifestEntry row;
    row.drive = QStringLiteral("S1");
    row.device_name = file.device_name;
    row.name = printable_device_name(file.device_name);
    row.listed_size = file.size;
    row.listed_date = file.date;
    row.state = ManifestEntry::State::Ok;
    return row;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(zone_with_a_gap, "the zone is set");
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = bytes.indexOf('\n');
    const QByteArray first = cut < 0 ? bytes : bytes.left(cut);
    const QByteArray second = cut < 0 ? bytes : bytes.mid(cut + 1);
    const ListedFile older = parse_listing_line(first);
    const ListedFile newer = parse_listing_line(second);
    check_line(first, older);
    check_line(second, newer);

    const std::optional<QDateTime> older_at = listed_date_time(older.date);
    const std::optional<QDateTime> newer_at = listed_date_time(newer.date);
    if (older_at && newer_at) {
        // Both are wall clocks: their order is the order of what was written.
        const QString a = listed_date_iso(older.date);
        const QString b = listed_date_iso(newer.date);
        check((*older_at < *newer_at) == (a < b) && (*older_at == *newer_at) == (a == b),
              "dates compare as the device's clock reads");
    }

    // An earlier backup that listed both lines.
    Manifest earlier;
    earlier.entries = {row_of(older), row_of(newer)};
    const std::optional<QDateTime> newest = newest_listed_date(earlier);
    check(newest.has_value() == (older_at || newer_at), "a newest date when any date reads");
    if (newest) {
        check((!older_at || *older_at <= *newest) && (!newer_at || *newer_at <= *newest),
              "no listed date is newer than the newest");
        check((older_at && *older_at == *newest) || (newer_at && *newer_at == *newest),
              "the newest is one of the listed dates");
    }
    const bool older_stands = unchanged_since(older, earlier.entries[0], newest);
    const bool newer_stands = unchanged_since(newer, earlier.entries[1], newest);
    check(older_stands == (older.size >= 0 && older_at && newer_at && *older_at < *newer_at),
          "an unchanged file is one older than the newest date");
    check(!(older_stands && newer_stands), "the newest-dated file is always taken again");

    // The file listed again now, against the other row of the earlier backup.
    const bool crossed = unchanged_since(newer, earlier.entries[0], newest);
    if (crossed)
        check(newer.device_name == older.device_name && newer.size == older.size &&
                  newer.size >= 0 && newer.date == older.date,
              "an earlier copy stands in only for the same name, size and date");
    check(!unchanged_since(newer, earlier.entries[0], std::nullopt),
          "without an earlier date nothing stands in");
    return 0;
}
