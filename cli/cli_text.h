#pragma once

#include "pclink/transfer_progress.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace korinte::cli {

// The command line's texts, in the one catalogue context "korinte-cli".
inline QString tr(const char* text) {
    return QCoreApplication::translate("korinte-cli", text);
}
// A text that means two things in English and is two in Japanese, told apart by meaning.
inline QString tr(const char* text, const char* meaning) {
    return QCoreApplication::translate("korinte-cli", text, meaning);
}

// The progress label for the step a transfer is at ("receiving S1:MEMO.TXT").
QString transfer_step_text(TransferStep step, const QString& subject);

// A count of files or bytes with its noun in the right number.
QString files_text(qint64 count);
QString bytes_text(qint64 count);
QString drives_text(qint64 count);
QString backups_text(qint64 count);
QString problems_text(qint64 count);
QString changes_text(qint64 count);

// A message of the logic (which may run over several lines) on one line.
inline QString one_line(const QString& text) {
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char('\n')))
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.join(QLatin1Char(' '));
}

} // namespace korinte::cli
