#pragma once

#include <QByteArray>
#include <QString>

namespace korinte {

// One file of a drive's listing, read from its listing line.
struct ListedFile {
    QByteArray device_name; // dos_name of the line, the device's own bytes
    qint64 size = -1;       // columns 14..20; -1 when they hold no number
    QString date;           // what follows the size, as the device wrote it
    QByteArray line;        // the whole line as received
};

ListedFile parse_listing_line(const QByteArray& line);

} // namespace korinte
