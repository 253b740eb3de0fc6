/*
 * Puts a transfer step or a count into the translated phrase shown to the user. The count
 * functions share one pattern: a fixed text for 1, and a text with the number for everything else,
 * so 0 gives "0 files".
 */
#include "cli/cli_text.h"

namespace korinte::cli {

QString transfer_step_text(TransferStep step, const QString& subject) {
    switch (step) {
    case TransferStep::kListing:
        return tr("listing %1").arg(subject);
    case TransferStep::kReceiving:
        return tr("receiving %1").arg(subject);
    case TransferStep::kSending:
        return tr("sending %1").arg(subject);
    case TransferStep::kSavingTo:
        return tr("saving into %1").arg(subject);
    }
    // A value outside the steps above still gets a label, the subject alone.
    return subject;
}

QString files_text(qint64 count) {
    return count == 1 ? tr("1 file") : tr("%1 files").arg(count);
}

QString bytes_text(qint64 count) {
    return count == 1 ? tr("1 byte") : tr("%1 bytes").arg(count);
}

QString drives_text(qint64 count) {
    return count == 1 ? tr("1 drive") : tr("%1 drives").arg(count);
}

QString backups_text(qint64 count) {
    return count == 1 ? tr("1 backup") : tr("%1 backups").arg(count);
}

QString problems_text(qint64 count) {
    return count == 1 ? tr("1 problem") : tr("%1 problems").arg(count);
}

QString changes_text(qint64 count) {
    return count == 1 ? tr("1 change") : tr("%1 changes").arg(count);
}

} // namespace korinte::cli
