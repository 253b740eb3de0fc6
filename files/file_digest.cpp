/*
 * Hashes a file by reading it through the open device in pieces; a read that stops before the end
 * gives nullopt, not a partial digest.
 */
#include "files/file_digest.h"

#include <QCryptographicHash>
#include <QFile>

namespace korinte {

std::optional<FileDigest> file_digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return FileDigest{file.size(), hash.result().toHex()};
}

} // namespace korinte
