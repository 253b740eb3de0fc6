#include "files/staged_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace korinte {

namespace {

QString errno_text() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The lock file inside a private folder, held by the program writing there.
const QString kOwnerLock = QStringLiteral(".owner.lock");

QString folder_template(const QFileInfo& target) {
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() +
           QStringLiteral(".XXXXXX");
}

// Removes the private folders left for target by programs that were killed: only folders of
// this class's name pattern that hold its lock file, and only when the lock's owner has ended.
// A folder whose owner still runs, or that holds no lock, is left alone.
void remove_abandoned_folders(const QFileInfo& target) {
    const QDir parent(target.absolutePath());
    const QString pattern = QStringLiteral(".") + target.fileName() + QStringLiteral(".??????");
    for (const QString& name :
         parent.entryList({pattern}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QDir folder(parent.filePath(name));
        const QString lock_path = folder.filePath(kOwnerLock);
        if (!QFileInfo(lock_path).isFile() || QFileInfo(folder.path()).isSymLink())
            continue;
        QLockFile lock(lock_path);
        lock.setStaleLockTime(0); // stale only when its owner has ended, however old
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        folder.removeRecursively();
    }
}

} // namespace

StagedFile::StagedFile(QString target) : target_(std::move(target)) {}

StagedFile::~StagedFile() = default; // the private folder goes with everything left in it

bool StagedFile::prepare() {
    const QFileInfo info(target_);
    had_earlier_file_ = info.exists() || info.isSymLink();
    remove_abandoned_folders(info);
    folder_ = std::make_unique<QTemporaryDir>(folder_template(info));
    if (!folder_->isValid()) {
        error_ = folder_->errorString();
        folder_.reset();
        return false;
    }
    owner_ = std::make_unique<QLockFile>(folder_->filePath(kOwnerLock));
    owner_->setStaleLockTime(0);
    if (!owner_->tryLock(0)) {
        error_ = QStringLiteral("cannot lock %1").arg(folder_->filePath(kOwnerLock));
        owner_.reset();
        folder_.reset();
        return false;
    }
    path_ = folder_->filePath(info.fileName());
    return true;
}

bool StagedFile::put_in_place(const QDateTime& modified) {
    if (!folder_) {
        error_ = QStringLiteral("not prepared");
        return false;
    }
    // The date first: the permissions of a read-only earlier file would keep it from opening.
    if (modified.isValid()) {
        QFile file(path_);
        if (!file.open(QIODevice::Append) ||
            !file.setFileTime(modified, QFileDevice::FileModificationTime)) {
            error_ = file.errorString();
            return false;
        }
    }
    // The mode bits as they are: QFileInfo's permissions are what this user may do, which
    // for root would make every file writable.
    const QFileInfo earlier(target_);
    struct stat mode {};
    if (earlier.isFile() && !earlier.isSymLink() &&
        (::stat(QFile::encodeName(target_).constData(), &mode) != 0 ||
         ::chmod(QFile::encodeName(path_).constData(), mode.st_mode & 07777) != 0)) {
        error_ = errno_text();
        return false;
    }
    // rename() replaces an earlier file (or link) in one step.
    if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) !=
        0) {
        error_ = errno_text();
        return false;
    }
    // What an earlier failed copy kept of this file is worth nothing beside the whole file.
    const QFileInfo part(part_path());
    if ((part.isFile() || part.isSymLink()) && QFile::remove(part_path()))
        removed_part_ = true;
    return true;
}

StagedFile::GiveUp StagedFile::give_up() {
    GiveUp outcome;
    const QFileInfo arrived(path_);
    if (!folder_ || !arrived.exists())
        return outcome;
    outcome.bytes = arrived.size();
    if (outcome.bytes > 0 && !had_earlier_file_ && !QFileInfo(part_path()).exists() &&
        !QFileInfo(part_path()).isSymLink() && QFile::rename(path_, part_path())) {
        outcome.leftover = Leftover::kKeptAsPart;
        return outcome;
    }
    QFile::remove(path_);
    outcome.leftover = outcome.bytes > 0 ? Leftover::kRemoved : Leftover::kNothing;
    return outcome;
}

} // namespace korinte
