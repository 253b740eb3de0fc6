#include "files/incoming_file.h"

#include "files/replace_file.h"
#include "files/staged_file.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace korinte {

namespace {

// Why a write, flush or sync of file failed, given errno as the failing call left it. A disk that
// takes only part of a write (full, or over the size a process may write) makes the system report
// a short count, not an error: Qt then names no reason ("Unknown error") and only errno holds it,
// so errno comes first.
QString failure_reason(const QFileDevice& file, int cause) {
    if (cause != 0)
        return QString::fromLocal8Bit(std::strerror(cause));
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return {};
}

} // namespace

IncomingFile::IncomingFile(QString target, DiskSync sync)
    : target_(std::move(target)), sync_(sync) {}

QString IncomingFile::stand_in_template(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1String("/.") +
           part_name_of(info.fileName() + QLatin1String(".XXXXXX"));
}

IncomingFile::~IncomingFile() {
    if (!done_)
        abandon();
}

QFileDevice* IncomingFile::device() {
    if (temporary_)
        return temporary_.get();
    return direct_.get();
}

bool IncomingFile::open() {
    const QFileInfo info(target_);
    // A symbolic link counts as an earlier file, dangling or not: it is replaced, never followed.
    if (info.exists() || info.isSymLink()) {
        temporary_ = std::make_unique<QTemporaryFile>(stand_in_template(target_));
        temporary_->setAutoRemove(false);
        if (!temporary_->open()) {
            error_ = temporary_->errorString();
            temporary_.reset();
            return false;
        }
        if (info.isFile() && !info.isSymLink())
            temporary_->setPermissions(info.permissions());
        return true;
    }
    direct_ = std::make_unique<QFile>(target_);
    if (!direct_->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error_ = direct_->errorString();
        direct_.reset();
        return false;
    }
    return true;
}

bool IncomingFile::write(const QByteArray& data) {
    QFileDevice* file = device();
    if (file == nullptr)
        return false;
    errno = 0;
    const qint64 written = file->write(data);
    if (written != data.size()) {
        error_ = failure_reason(*file, errno);
        if (error_.isEmpty())
            error_ = QStringLiteral("%1 of %2 bytes written").arg(written).arg(data.size());
        return false;
    }
    return true;
}

bool IncomingFile::commit() {
    QFileDevice* file = device();
    if (file == nullptr)
        return false;
    errno = 0;
    const bool flushed = sync_(*file);
    if (!flushed) {
        error_ = failure_reason(*file, errno);
        if (error_.isEmpty())
            error_ = QStringLiteral("the data could not be put on the disk");
    }
    file->close();
    if (!temporary_) {
        done_ = true;
        return flushed;
    }
    if (!flushed) {
        abandon();
        return false;
    }
    if (!replace_file(temporary_->fileName(), target_, &error_)) {
        abandon();
        return false;
    }
    done_ = true;
    return true;
}

void IncomingFile::abandon() {
    done_ = true;
    if (direct_)
        direct_->close();
    if (temporary_) {
        temporary_->close();
        QFile::remove(temporary_->fileName());
    }
}

} // namespace korinte
