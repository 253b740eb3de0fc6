#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace korinte {

// Puts the file at from under the name to as well: a hard link where the file system allows
// one, else a copy with from's mode bits that appears under to only when whole (written as
// to's part file, then put in place). An earlier file at to is removed first. False with the
// system's reason in error when neither works; nothing is left under to then.
bool link_or_copy(const QString& from, const QString& to, QString* error = nullptr);

// Which file a name leads to, a symbolic link itself and never its target: the names that give
// the same identity are one file.
struct FileIdentity {
    quint64 device = 0;
    quint64 node = 0;
    qint64 links = 1; // how many names the file has
    bool operator==(const FileIdentity& other) const {
        return device == other.device && node == other.node;
    }
};
std::optional<FileIdentity> file_identity(const QString& path);

} // namespace korinte
