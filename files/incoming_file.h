#pragma once

#include "files/disk_sync.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <memory>

namespace korinte {

// A file arriving from the device under a local path. When a file of that name already exists,
// the data goes into a hidden file beside it and replaces it only on commit(), so a failed or
// cancelled transfer leaves the earlier file as it was. When none exists, the data is written
// under the name itself and whatever arrived stays there even without a commit. commit() puts
// the data on the disk before anything is replaced; a failed write, flush or sync never
// replaces the earlier file and never counts as success.
class IncomingFile {
public:
    explicit IncomingFile(QString target, DiskSync sync = sync_to_disk);
    ~IncomingFile();
    IncomingFile(const IncomingFile&) = delete;
    IncomingFile& operator=(const IncomingFile&) = delete;

    bool open();
    bool write(const QByteArray& data);
    // Closes the file and puts it in place of the earlier one.
    bool commit();
    // Closes the file; a stand-in beside an earlier file is removed.
    void abandon();
    bool replaces_earlier_file() const { return temporary_ != nullptr; }
    QString error_string() const { return error_; }

    // The name pattern of the hidden file written beside an earlier file at target.
    static QString stand_in_template(const QString& target);

private:
    QFileDevice* device();
    QString target_;
    DiskSync sync_;
    std::unique_ptr<QFile> direct_;
    std::unique_ptr<QTemporaryFile> temporary_;
    QString error_;
    bool done_ = false;
};

} // namespace korinte
