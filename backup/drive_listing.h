#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace korinte {

class MonitorView;
class PcLinkView;
class SerialChannel;

// One file of a drive's listing, read from its listing line.
struct ListedFile {
    QByteArray device_name; // dos_name of the line, the device's own bytes
    qint64 size = -1;       // columns 14..20; -1 when they hold no number
    QString date;           // what follows the size, as the device wrote it
    QByteArray line;        // the whole line as received
};

// The outcome of listing one drive with CFF and RFF "*.*".
struct DriveListing {
    enum class State { Listed, Absent, Failed };
    State state = State::Failed;
    QList<ListedFile> files; // in the device's order; a name listed twice is kept once
};

ListedFile parse_listing_line(const QByteArray& line);

// Lists one drive (drive as the device spells it, "S1:") the way the bench's RFF command does:
// the lines go to the file list of view and the listing into response_path. A drive the device
// answers Not Found for is Absent; Failed when the exchange broke off (cancel, time-out, a
// refused command) or the response file could not be written. The port must be open.
DriveListing list_drive(SerialChannel& channel, PcLinkView& view, MonitorView& monitor,
                        const QString& response_path, const QByteArray& drive);

} // namespace korinte
