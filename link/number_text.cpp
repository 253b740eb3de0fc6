/*
 * Formats an integer, putting a blank where a minus would stand.
 */
#include "link/number_text.h"

namespace korinte {

QString signed_number_text(qint64 value) {
    return value >= 0 ? QLatin1Char(' ') + QString::number(value) : QString::number(value);
}

} // namespace korinte
