#pragma once

#include "services/dialogs.h"

#include <QList>
#include <QString>

namespace korinte {

// Filter pairs from the "description|pattern|description|pattern|" form; a pattern may hold
// several patterns separated by ';'. A trailing '|' ends the string without another entry.
QList<FileFilter> parse_file_filter(const QString& filter);

} // namespace korinte
