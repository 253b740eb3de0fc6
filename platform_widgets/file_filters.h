#pragma once

#include "services/dialogs.h"

#include <QString>
#include <QStringList>

namespace korinte {

// A wildcard pattern that matches whatever the case of the letters: "*.ZRS" -> "*.[Zz][Rr][Ss]".
// Letters already inside a [...] class are left alone.
QString any_case_pattern(const QString& pattern);

// QFileDialog name filters for the filters: "description (patterns)", where the patterns match
// regardless of case and "*.*" matches every file, with or without a dot. A ';' inside a pattern
// entry separates further patterns. Shown with QFileDialog::HideNameFilterDetails, the user sees
// the description as given.
QStringList qt_name_filters(const QList<FileFilter>& filters);

} // namespace korinte
