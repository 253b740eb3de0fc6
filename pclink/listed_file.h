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

// The date of a listing line, "yy-MM-dd hh:mm" in the device's local time, as a time of this
// machine's local zone. The device writes two-digit years; like the DOS dates its files carry,
// they begin in 1980: 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079. nullopt when the
// text is not such a date.
std::optional<QDateTime> listed_date_time(const QString& date);

} // namespace korinte
