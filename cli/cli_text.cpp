#include "cli/cli_text.h"

namespace korinte::cli {

QString files_text(qint64 count) {
    return count == 1 ? tr("1 file") : tr("%1 files").arg(count);
}

QString bytes_text(qint64 count) {
    return count == 1 ? tr("1 byte") : tr("%1 bytes").arg(count);
}

} // namespace korinte::cli
