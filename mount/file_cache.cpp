/*
 * Keeps copies of device files on disk, each under a name worked out from its CacheKey, so a
 * listing entry leads straight to its copy without an index. An arriving copy is written at
 * part_path() and then either commit() checks and renames it or discard_part() drops it. A file
 * that was sent takes the other way in, through adopt(). prepare() comes first, as it makes the
 * folder and clears the leftovers of earlier runs.
 */
#include "mount/file_cache.h"

#include "files/staged_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace korinte::mount {

namespace {

// Shared by new_send_folder(), which makes these folders, and prepare(), which finds old ones by
// it.
constexpr char kSendPrefix[] = "send-";

} // namespace

FileCache::FileCache(QString folder) : folder_(std::move(folder)) {}

QString FileCache::default_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/korinte/mount");
}

bool FileCache::prepare(QString& why) {
    QDir dir(folder_);
    if (!dir.mkpath(QStringLiteral("."))) {
        why = QStringLiteral("cannot make the cache folder %1").arg(folder_);
        return false;
    }
    for (const QFileInfo& left :
         dir.entryInfoList({part_name_of(QStringLiteral("*"))}, QDir::Files | QDir::Hidden))
        QFile::remove(left.filePath());
    for (const QFileInfo& left : dir.entryInfoList(
             {QLatin1String(kSendPrefix) + QStringLiteral("*")}, QDir::Dirs | QDir::Hidden))
        if (!left.isSymLink())
            QDir(left.filePath()).removeRecursively();
    return true;
}

// The zero bytes keep the fields apart: without them name "A1" with size 23 and name "A2" would
// still differ, but "A1" with 23 and "A12" with 3 would both hash as "A123". The hex digest also
// keeps device bytes such as a slash out of the PC file name.
QString FileCache::name_of(const CacheKey& key) const {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(key.drive);
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(key.name);
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(QByteArray::number(key.size));
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(key.date.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

QString FileCache::whole_path(const CacheKey& key) const {
    return folder_ + QLatin1Char('/') + name_of(key);
}

QString FileCache::part_path(const CacheKey& key) const {
    return part_path_of(whole_path(key));
}

bool FileCache::has(const CacheKey& key) const {
    const QFileInfo whole(whole_path(key));
    return whole.isFile() && !whole.isSymLink() && whole.size() == key.size;
}

bool FileCache::commit(const CacheKey& key, QString& why) {
    const QString part = part_path(key);
    // size() is 0 for a file that is not there, so a missing copy fails here unless the listed
    // size is 0, and then the rename fails.
    const qint64 arrived = QFileInfo(part).size();
    if (arrived != key.size) {
        why = QStringLiteral("%1 bytes arrived of the %2 listed").arg(arrived).arg(key.size);
        QFile::remove(part);
        return false;
    }
    // QFile::rename() does not overwrite, so an older copy has to go first.
    QFile::remove(whole_path(key));
    if (!QFile::rename(part, whole_path(key))) {
        why = QStringLiteral("cannot rename %1").arg(part);
        QFile::remove(part);
        return false;
    }
    return true;
}

void FileCache::discard_part(const CacheKey& key) const {
    QFile::remove(part_path(key));
}

// On a size mismatch the file stays at path and the caller still has it to deal with.
bool FileCache::adopt(const QString& path, const CacheKey& key) const {
    if (QFileInfo(path).size() != key.size)
        return false;
    QFile::remove(whole_path(key));
    return QFile::rename(path, whole_path(key));
}

QString FileCache::new_send_folder() const {
    QTemporaryDir dir(folder_ + QLatin1Char('/') + QLatin1String(kSendPrefix) +
                      QStringLiteral("XXXXXX"));
    if (!dir.isValid())
        return {};
    // Without this the folder would vanish with the local object on return.
    dir.setAutoRemove(false);
    return dir.path();
}

} // namespace korinte::mount
