/*
 * Builds the JSON report of a file command, one object per outcome in list order. Unknown values
 * are written as null rather than left out; iso_date supplies the date text.
 */
#include "cli/file_report.h"

#include "link/cp932.h"
#include "pclink/listed_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace korinte::cli {

QString iso_date(const std::optional<QDateTime>& date) {
    return date ? listed_date_iso_text(*date) : QString();
}

QString outcomes_json(const QList<FileOutcome>& outcomes) {
    QJsonArray array;
    for (const FileOutcome& o : outcomes) {
        // Device bytes win over o.name when both are set. name_hex gives those bytes undecoded, so
        // 41 42 becomes "4142"; without them it is null.
        const QString name = o.device_name.isEmpty() ? o.name : from_cp932(o.device_name);
        QJsonObject object{
            {QStringLiteral("name"), name},
            {QStringLiteral("name_hex"),
             o.device_name.isEmpty() ? QJsonValue() : QString::fromLatin1(o.device_name.toHex())},
            {QStringLiteral("size"), o.size >= 0 ? QJsonValue(o.size) : QJsonValue()},
            {QStringLiteral("date"), o.date ? QJsonValue(iso_date(o.date)) : QJsonValue()},
            {QStringLiteral("state"), o.state},
            {QStringLiteral("cause"), o.cause.isEmpty() ? QJsonValue() : QJsonValue(o.cause)},
        };
        // Unlike the other keys, path is left out when empty, not set to null.
        if (!o.path.isEmpty())
            object.insert(QStringLiteral("path"), o.path);
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

} // namespace korinte::cli
