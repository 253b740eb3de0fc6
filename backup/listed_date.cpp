/*
 * Reads a listing's date text through the shared listing code and gives its ISO form, empty when
 * it does not parse.
 */
#include "backup/listed_date.h"

#include "pclink/listed_file.h"

namespace korinte {

std::optional<QDateTime> parse_listed_date(const QString& text) {
    return listed_date_time(text);
}

QString listed_date_iso(const QString& text) {
    const std::optional<QDateTime> at = parse_listed_date(text);
    return at ? listed_date_iso_text(*at) : QString();
}

} // namespace korinte
