/*
 * Forms the settings and response file paths by joining text, which works because each folder is
 * given a closing separator first.
 */
#include "settings/paths.h"

#include <QDir>

namespace korinte {

QString with_trailing_separator(const QString& folder) {
    QString trimmed = folder.trimmed();
    const QChar sep = QDir::separator();
    // A forward slash also counts as the end, so "C:/WIN/" gains no second separator.
    if (!trimmed.endsWith(sep) && !trimmed.endsWith(QLatin1Char('/')))
        trimmed += sep;
    return trimmed;
}

Paths make_paths(const QString& windows_folder, const QString& app_folder) {
    Paths p;
    p.windows_dir = with_trailing_separator(windows_folder);
    p.app_dir = with_trailing_separator(app_folder);
    p.settings_path = p.windows_dir + QLatin1String(kSettingsFileName);
    p.response_path = p.app_dir + QLatin1String(kResponseFileName);
    return p;
}

} // namespace korinte
