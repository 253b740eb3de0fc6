/*
 * Splits a filter string at '|' and takes the parts two at a time, so "Text|*.TXT;*.LOG|" gives
 * one entry with the patterns *.TXT and *.LOG.
 */
#include "ui/file_filter.h"

namespace korinte {

QList<FileFilter> parse_file_filter(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    // An empty string splits into one empty part, which is dropped here too, so it yields no
    // filters.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QList<FileFilter> filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        FileFilter entry;
        entry.description = parts[i];
        // A description without its pattern filters by the description itself.
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : parts[i];
        for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            entry.patterns << pattern.trimmed();
        filters << entry;
    }
    return filters;
}

} // namespace korinte
