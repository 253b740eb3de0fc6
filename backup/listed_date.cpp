#include "backup/listed_date.h"

#include <QRegularExpression>

namespace korinte {

namespace {

constexpr int kPivotYear = 80; // two-digit years from here on are in the 1900s

} // namespace

std::optional<QDateTime> parse_listed_date(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{2})-(\\d{2})-(\\d{2})\\s+(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int yy = m.captured(1).toInt();
    const QDate date(yy >= kPivotYear ? 1900 + yy : 2000 + yy, m.captured(2).toInt(),
                     m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString listed_date_iso(const QString& text) {
    const std::optional<QDateTime> at = parse_listed_date(text);
    if (!at)
        return {};
    return at->date().toString(Qt::ISODate) + QLatin1Char('T') +
           at->time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace korinte
