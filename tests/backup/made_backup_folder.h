#pragma once

// Backup folders written directly, as a finished backup leaves them: the files of each drive,
// its listing, and the manifest recording each file's size and SHA-256.

#include "backup/backup_layout.h"
#include "backup/manifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

namespace korinte::testing {

struct MadeFile {
    QString drive; // "S1"
    QString name;  // ASCII 8.3, stored under the same local name
    QByteArray data;
    QString date = QStringLiteral("24-01-02 03:04");
};

inline bool write_bytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray read_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline ManifestEntry made_entry(const MadeFile& file) {
    ManifestEntry entry;
    entry.drive = file.drive;
    entry.device_name = file.name.toLatin1();
    entry.name = file.name;
    entry.listed_size = file.data.size();
    entry.listed_date = file.date;
    entry.received_size = file.data.size();
    entry.sha256 = QCryptographicHash::hash(file.data, QCryptographicHash::Sha256).toHex();
    entry.state = ManifestEntry::State::Ok;
    return entry;
}

// Writes folder (created) with the files and a manifest ending complete or unfinished; extra
// rows (absent drives, failed files) are recorded after the files.
inline void make_backup_folder(const QString& folder, const QList<MadeFile>& files,
                               bool complete = true, const QList<ManifestEntry>& extra = {}) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const BackupLayout layout(folder);
    ManifestWriter manifest(folder);
    ASSERT_TRUE(manifest.open()) << manifest.error_string().toStdString();
    for (const MadeFile& file : files) {
        ASSERT_TRUE(QDir().mkpath(layout.drive(file.drive)));
        ASSERT_TRUE(write_bytes(*layout.file(file.drive, file.name.toLatin1()), file.data));
        QFile listing(layout.listing(file.drive));
        ASSERT_TRUE(listing.open(QIODevice::Append));
        listing.write(file.name.toLatin1() + "\r\n");
        ASSERT_TRUE(manifest.add(made_entry(file)));
    }
    for (const ManifestEntry& entry : extra)
        ASSERT_TRUE(manifest.add(entry));
    ASSERT_TRUE(manifest.finish(complete)) << manifest.error_string().toStdString();
}

} // namespace korinte::testing
