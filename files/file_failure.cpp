/*
 * Reads the error the file holds now, so call it before a later operation changes that.
 */
#include "files/file_failure.h"

#include <QFileDevice>

namespace korinte {

QString file_error_cause(const QFileDevice& file) {
    return file.errorString() + QStringLiteral(" (") +
           QString::number(static_cast<int>(file.error())) + QLatin1Char(')');
}

} // namespace korinte
