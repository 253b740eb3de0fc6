#include "files/staged_file.h"

#include "files/replace_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korinte {

namespace {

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

bool is_file_or_link(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString part_name_of(const QString& file_name) {
    return file_name + QStringLiteral(".part");
}

QString part_path_of(const QString& target) {
    return part_name_of(target);
}

StagedFile::StagedFile(QString target, Staging staging)
    : target_(std::move(target)), staging_(staging) {}

StagedFile::~StagedFile() = default; // the private folder goes with everything left in it

bool StagedFile::prepare() {
    const QFileInfo info(target_);
    had_earlier_file_ = is_file_or_link(target_);
    if (staging_ == Staging::kPartFile) {
        QFile::remove(part_path()); // a folder of that name stays, and the writer fails on it
        path_ = part_path();
        prepared_ = true;
        return true;
    }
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
    prepared_ = true;
    return true;
}

bool StagedFile::put_in_place(const QDateTime& modified) {
    if (!prepared_) {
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
    const QFileInfo earlier(target_);
    if (earlier.isFile() && !earlier.isSymLink() && !copy_mode_bits(target_, path_, &error_))
        return false;
    if (!replace_file(path_, target_, &error_))
        return false;
    // What an earlier failed copy kept of this file is worth nothing beside the whole file.
    const QFileInfo part(part_path());
    if ((part.isFile() || part.isSymLink()) && QFile::remove(part_path()))
        removed_part_ = true;
    return true;
}

StagedFile::GiveUp StagedFile::give_up() {
    GiveUp outcome;
    const QFileInfo arrived(path_);
    if (!prepared_ || !arrived.exists())
        return outcome;
    if (staging_ == Staging::kPartFile) {
        if (!arrived.isFile() || arrived.isSymLink())
            return outcome; // what lies there is not what this run wrote
        outcome.bytes = arrived.size();
        if (outcome.bytes > 0)
            outcome.leftover = Leftover::kKeptAsPart;
        else
            QFile::remove(path_);
        return outcome;
    }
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
