#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace korinte::cli {

// What a file command did with one file, as --json reports it.
struct FileOutcome {
    QByteArray device_name;        // the device's own bytes; empty for a PC file not yet named
    QString name;                  // the name shown when there are no device bytes
    qint64 size = -1;              // bytes; -1 when not known
    std::optional<QDateTime> date; // the device's date of the file (pclink/listed_file.h)
    QString state;                 // "ok", "missing", "failed", "refused" or "skipped"
    QString cause;                 // why it is not "ok"; empty when it is
    QString path;                  // the PC file, where there is one
};

// The outcomes as one JSON document: an array of objects with name, name_hex, size, date
// (ISO 8601, the device's wall clock, no zone), state and cause, and path where there is one. No
// outcome gives [].
QString outcomes_json(const QList<FileOutcome>& outcomes);

// A listing date as ISO 8601 ("2024-05-06T07:08:00"), or an empty text when there is none.
QString iso_date(const std::optional<QDateTime>& date);

} // namespace korinte::cli
