#include "pclink/listed_file.h"

#include "pclink/device_names.h"

#include <QRegularExpression>
#include <ctime>

namespace korinte {

namespace {

QByteArray trimmed_spaces(const QByteArray& bytes) {
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && bytes[first] == ' ')
        ++first;
    while (last > first && bytes[last - 1] == ' ')
        --last;
    return bytes.mid(first, last - first);
}

} // namespace

ListedFile parse_listing_line(const QByteArray& line) {
    ListedFile file;
    file.line = line;
    file.device_name = dos_name(line);
    bool ok = false;
    // "   1234" without its first space fills the seven columns and gives 1234. A line too short
    // to reach them yields an empty text, which is no number, so the size is -1.
    const qint64 size = trimmed_spaces(line.mid(13, 7)).toLongLong(&ok);
    file.size = ok && size >= 0 ? size : -1;
    file.date = QString::fromLatin1(trimmed_spaces(line.mid(20)));
    return file;
}

std::optional<QDateTime> listed_date_time(const QString& date) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d\\d)-(\\d\\d)-(\\d\\d)\\s+(\\d{1,2}):(\\d\\d)$"));
    const QRegularExpressionMatch m = form.match(date.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int yy = m.captured(1).toInt();
    const QDate day(yy >= 80 ? 1900 + yy : 2000 + yy, m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, Qt::UTC);
}

QDateTime listed_date_on_this_pc(const QDateTime& listed) {
    if (!listed.isValid())
        return {};
    const QDate day = listed.date();
    const QTime time = listed.time();
    std::tm parts{};
    parts.tm_year = day.year() - 1900;
    parts.tm_mon = day.month() - 1;
    parts.tm_mday = day.day();
    parts.tm_hour = time.hour();
    parts.tm_min = time.minute();
    parts.tm_sec = time.second();
    parts.tm_isdst = -1; // the zone's own rules say whether summer time is in force
    const std::time_t at = std::mktime(&parts);
    if (at == static_cast<std::time_t>(-1))
        return {};
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(at));
}

QString listed_date_iso_text(const QDateTime& listed) {
    if (!listed.isValid())
        return {};
    return listed.date().toString(Qt::ISODate) + QLatin1Char('T') +
           listed.time().toString(QStringLiteral("HH:mm:ss"));
}

QString listed_date_iso(const QString& date) {
    const std::optional<QDateTime> at = listed_date_time(date);
    return at ? listed_date_iso_text(*at) : QString();
}

} // namespace korinte
