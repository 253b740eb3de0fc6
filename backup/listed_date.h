#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace korinte {

// A device listing's date column, "YY-MM-DD HH:MM", as the device's own clock wrote it (no time
// zone: it is the device's wall time). Two-digit years 80 to 99 are 1980 to 1999, 00 to 79 are
// 2000 to 2079. nullopt for anything else.
std::optional<QDateTime> parse_listed_date(const QString& text);

// The same date in ISO 8601 without a zone ("2024-01-02T03:04:00"); empty when it does not read.
QString listed_date_iso(const QString& text);

} // namespace korinte
