/*
 * Turns the service layer's file filters into the strings QFileDialog takes. qt_name_filters
 * splits the entries at semicolons, trims the pieces and sends what is left, apart from *.*,
 * through any_case_pattern. Each filter gives one string in the same order, so an index into the
 * input also fits the result.
 */
#include "platform_widgets/file_filters.h"

namespace korinte {

QString any_case_pattern(const QString& pattern) {
    QString result;
    bool in_class = false;
    for (const QChar c : pattern) {
        if (in_class) {
            result += c;
            in_class = c != QLatin1Char(']');
        } else if (c == QLatin1Char('[')) {
            result += c;
            // Up to the closing bracket characters are copied as they are, since a class cannot
            // hold another class: [ab].txt becomes [ab].[Tt][Xx][Tt].
            in_class = true;
        } else if (c.toLower() != c.toUpper()) {
            result += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
        } else {
            result += c;
        }
    }
    return result;
}

QStringList qt_name_filters(const QList<FileFilter>& filters) {
    QStringList result;
    for (const FileFilter& filter : filters) {
        QStringList patterns;
        for (const QString& entry : filter.patterns) {
            for (const QString& pattern : entry.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString trimmed = pattern.trimmed();
                // "*.*" means every file, as on the system the filters come from; on Linux it
                // would leave out the many names without a dot.
                if (trimmed == QLatin1String("*.*"))
                    patterns << QStringLiteral("*");
                else if (!trimmed.isEmpty())
                    patterns << any_case_pattern(trimmed);
            }
        }
        // A filter with no patterns, or only blank ones, shows every file instead of ending in
        // empty parentheses.
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        result << filter.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    return result;
}

} // namespace korinte
