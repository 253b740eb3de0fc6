#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace korinte {

// SHA-256 of a file's bytes in lower-case hex and the file's size; nullopt when it cannot be
// read.
struct FileDigest {
    qint64 size = 0;
    QByteArray sha256;
};
std::optional<FileDigest> file_digest(const QString& path);

} // namespace korinte
