#include "files/staged_file.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korinte {

namespace {

QString errno_text() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

StagedFile::StagedFile(QString target) : target_(std::move(target)) {}

StagedFile::~StagedFile() = default; // the private folder goes with everything left in it

bool StagedFile::prepare() {
    const QFileInfo info(target_);
    had_earlier_file_ = info.exists() || info.isSymLink();
    folder_ = std::make_unique<QTemporaryDir>(info.absolutePath() + QStringLiteral("/.") +
                                              info.fileName() + QStringLiteral(".XXXXXX"));
    if (!folder_->isValid()) {
        error_ = folder_->errorString();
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
    const QFileInfo earlier(target_);
    if (earlier.isFile() && !earlier.isSymLink() &&
        !QFile::setPermissions(path_, earlier.permissions())) {
        error_ = errno_text();
        return false;
    }
    if (modified.isValid()) {
        QFile file(path_);
        if (!file.open(QIODevice::Append) ||
            !file.setFileTime(modified, QFileDevice::FileModificationTime)) {
            error_ = file.errorString();
            return false;
        }
    }
    // rename() replaces an earlier file (or link) in one step.
    if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) !=
        0) {
        error_ = errno_text();
        return false;
    }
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
