#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace korinte {

// One file of a drive's listing, read from its listing line.
struct ListedFile {
    QByteArray device_name; // dos_name of the line, the device's own bytes
    qint64 size = -1;       // columns 14..20; -1 when they hold no number
    QString date;           // what follows the size, as the device wrote it
    QByteArray line;        // the whole line as received
};

ListedFile parse_listing_line(const QByteArray& line);

// The date of a listing line, "yy-MM-dd hh:mm", as the device's own wall clock wrote it: a plain
// date and time that no time zone takes part in, carried as a QDateTime in UTC so that no zone's
// rules (a daylight-saving gap or overlap) can move it or make it invalid. Compare and print
// these with each other only. The device writes two-digit years; like the DOS dates its files
// carry, they begin in 1980: 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079. nullopt when
// the text is not such a date.
std::optional<QDateTime> listed_date_time(const QString& date);

// A listed date as a moment of this PC, for a file's modification time: the same wall-clock
// date and time in the PC's zone, a time that falls in a daylight-saving gap moved forward as the
// C library's mktime moves it. Invalid when the C library cannot place it.
QDateTime listed_date_on_this_pc(const QDateTime& listed);

// A listed date in ISO 8601 without a zone ("2024-05-06T07:08:00").
QString listed_date_iso_text(const QDateTime& listed);
// The same for a listing's date column as the device wrote it; empty when it is not a date.
QString listed_date_iso(const QString& date);

} // namespace korinte
