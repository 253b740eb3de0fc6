#include "backup/backup_verify.h"

#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/backup_record.h"
#include "files/file_links.h"
#include "services/core_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace korinte {

namespace {

constexpr QDir::Filters kEverything =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// A folder's entries in one fixed order, whatever the locale.
QFileInfoList entries_of(const QString& folder) {
    QFileInfoList entries = QDir(folder).entryInfoList(kEverything, QDir::NoSort);
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    return entries;
}

QString relative(const QString& drive, const QString& local_name) {
    return drive + QLatin1Char('/') + local_name;
}

class FolderChecker {
public:
    explicit FolderChecker(const QString& folder)
        : layout_(folder), root_(QFileInfo(folder).canonicalFilePath()) {}

    FolderCheck run() {
        if (root_.isEmpty() || !QFileInfo(layout_.folder()).isDir()) {
            check_.manifest_error = core_text("フォルダがありません");
            return check_;
        }
        const BackupRecord record = read_backup_record(layout_.folder());
        check_.manifest = record.manifest;
        check_.manifest_error = record.why;
        if (!check_.manifest)
            return check_;
        for (const QString& drive : manifest_drives(*check_.manifest))
            drives_.insert(drive);
        for (const ManifestEntry& entry : check_.manifest->entries)
            check_row(entry);
        look_for_strays();
        return check_;
    }

private:
    void add(FolderFinding::Kind kind, const QString& path, const QString& detail) {
        check_.findings.append({kind, path, detail});
    }

    void check_row(const ManifestEntry& entry) {
        if (entry.state == ManifestEntry::State::Absent)
            return;
        const QString local_name = backup_local_name(entry.device_name);
        const QString shown = relative(entry.drive, local_name);
        named_[entry.drive].insert(local_name);
        if (!entry.part_name.isEmpty())
            named_[entry.drive].insert(entry.part_name); // what arrived of it, kept beside
        if (entry.state == ManifestEntry::State::Failed) {
            add(FolderFinding::Kind::NotReceived, shown,
                core_text("バックアップ時に受信できなかったと記録されています"));
            return;
        }
        if (QFileInfo(layout_.drive(entry.drive)).isSymLink()) {
            add(FolderFinding::Kind::Changed, shown,
                core_text("フォルダ %1 がシンボリックリンクです").arg(entry.drive));
            return;
        }
        const std::optional<QString> path = layout_.file(entry.drive, entry.device_name);
        if (!path) {
            add(FolderFinding::Kind::Changed, shown,
                core_text("バックアップフォルダの外にあります"));
            return;
        }
        const QFileInfo info(*path);
        named_[entry.drive].insert(info.fileName()); // an older backup's name for it
        if (info.isSymLink()) {
            add(FolderFinding::Kind::Changed, shown, core_text("シンボリックリンクです"));
            return;
        }
        if (!info.exists()) {
            add(FolderFinding::Kind::Missing, shown,
                core_text("記録では %1 バイト").arg(entry.received_size));
            return;
        }
        if (!info.isFile() || !info.canonicalFilePath().startsWith(root_ + QLatin1Char('/'))) {
            add(FolderFinding::Kind::Changed, shown, core_text("普通のファイルではありません"));
            return;
        }
        const qsizetype findings_before = check_.findings.size();
        check_file(entry, *path, shown);
        if (const std::optional<SharedFile> shared = sharing_of(*path, entry, shown)) {
            check_.shared.append(*shared);
            if (check_.findings.size() > findings_before)
                check_.findings.last().detail +=
                    core_text("（ほかのバックアップと共有：%1）")
                        .arg(shared->other_backups.isEmpty()
                                 ? core_text("リンク %1 個").arg(shared->links)
                                 : shared->other_backups.join(QStringLiteral(", ")));
        }
    }

    // The other backups beside this one whose copy of the row's file is this very file.
    std::optional<SharedFile> sharing_of(const QString& path, const ManifestEntry& entry,
                                         const QString& shown) const {
        const std::optional<FileIdentity> here = file_identity(path);
        if (!here || here->links < 2)
            return std::nullopt;
        SharedFile shared;
        shared.path = shown;
        shared.links = here->links;
        const QFileInfo self(layout_.folder());
        const QDir parent = self.absoluteDir();
        for (const QString& name :
             parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
            if (name == self.fileName() || !is_backup_stamp(name))
                continue;
            const std::optional<QString> other =
                BackupLayout(parent.absoluteFilePath(name)).file(entry.drive, entry.device_name);
            if (other && file_identity(*other) == here)
                shared.other_backups.append(name);
        }
        return shared;
    }

    void check_file(const ManifestEntry& entry, const QString& path, const QString& shown) {
        const std::optional<FileDigest> digest = file_digest(path);
        if (!digest) {
            add(FolderFinding::Kind::Changed, shown, core_text("読めません"));
            return;
        }
        if (digest->size < entry.received_size) {
            add(FolderFinding::Kind::Short, shown,
                core_text("%2 バイトのうち %1 バイト").arg(digest->size).arg(entry.received_size));
            return;
        }
        if (digest->size != entry.received_size || digest->sha256 != entry.sha256) {
            add(FolderFinding::Kind::Changed, shown,
                digest->size != entry.received_size ? core_text("%1 バイト、記録では %2 バイト")
                                                          .arg(digest->size)
                                                          .arg(entry.received_size)
                                                    : core_text("SHA-256 %1、記録では %2")
                                                          .arg(QString::fromLatin1(digest->sha256),
                                                               QString::fromLatin1(entry.sha256)));
            return;
        }
        ++check_.files_matching;
        check_.bytes_matching += digest->size;
    }

    bool belongs_to_backup(const QString& name) const {
        if (name == QLatin1String(kManifestName) || name == manifest_part_name())
            return true;
        for (const QString& drive : drives_)
            if (QFileInfo(layout_.listing(drive)).fileName() == name)
                return true;
        return false;
    }

    // Whatever lies in the folder that no row names, without following any link.
    void look_for_strays() {
        const QFileInfoList top = entries_of(layout_.folder());
        for (const QFileInfo& info : top) {
            const QString name = info.fileName();
            if (info.isSymLink() && named_.contains(name)) {
                continue; // the rows of the drive say so
            } else if (info.isSymLink()) {
                add(FolderFinding::Kind::Unexpected, name, core_text("シンボリックリンクです"));
            } else if (info.isDir() && drives_.contains(name)) {
                look_in_drive(name);
            } else if (info.isDir()) {
                add(FolderFinding::Kind::Unexpected, name + QLatin1Char('/'),
                    core_text("どのドライブのものでもないフォルダです"));
            } else if (!info.isFile() || !belongs_to_backup(name)) {
                add(FolderFinding::Kind::Unexpected, name, core_text("記録にありません"));
            }
        }
    }

    void look_in_drive(const QString& drive) {
        const QFileInfoList entries = entries_of(layout_.drive(drive));
        const QSet<QString> named = named_.value(drive);
        for (const QFileInfo& info : entries) {
            const QString shown = relative(drive, info.fileName());
            if (named.contains(info.fileName()))
                continue; // its row checked it, whatever it is
            if (info.isSymLink())
                add(FolderFinding::Kind::Unexpected, shown, core_text("シンボリックリンクです"));
            else if (info.isDir())
                add(FolderFinding::Kind::Unexpected, shown + QLatin1Char('/'),
                    core_text("ドライブの中のフォルダです"));
            else
                add(FolderFinding::Kind::Unexpected, shown, core_text("記録にありません"));
        }
    }

    BackupLayout layout_;
    QString root_;
    FolderCheck check_;
    QSet<QString> drives_;
    QHash<QString, QSet<QString>> named_; // drive folder -> local names of its rows
};

} // namespace

QString finding_name(FolderFinding::Kind kind) {
    switch (kind) {
    case FolderFinding::Kind::Missing:
        return QStringLiteral("missing");
    case FolderFinding::Kind::Short:
        return QStringLiteral("short");
    case FolderFinding::Kind::Changed:
        return QStringLiteral("changed");
    case FolderFinding::Kind::Unexpected:
        return QStringLiteral("unexpected");
    case FolderFinding::Kind::NotReceived:
        break;
    }
    return QStringLiteral("not-received");
}

FolderCheck check_backup_files(const QString& folder) {
    return FolderChecker(folder).run();
}

QString change_name(DeviceChange::Kind kind) {
    switch (kind) {
    case DeviceChange::Kind::New:
        return QStringLiteral("new");
    case DeviceChange::Kind::Deleted:
        return QStringLiteral("deleted");
    case DeviceChange::Kind::Changed:
        break;
    }
    return QStringLiteral("changed");
}

QStringList manifest_drives(const Manifest& manifest) {
    QStringList drives;
    for (const ManifestEntry& entry : manifest.entries)
        if (!drives.contains(entry.drive))
            drives.append(entry.drive);
    return drives;
}

QList<DeviceChange> compare_with_device(const Manifest& manifest,
                                        const QMap<QString, DriveListing>& listings) {
    QList<DeviceChange> changes;
    for (const QString& drive : manifest_drives(manifest)) {
        const auto listing = listings.constFind(drive);
        if (listing == listings.constEnd() || listing->state == DriveListing::State::Failed)
            continue;
        QHash<QByteArray, const ManifestEntry*> recorded;
        QList<QByteArray> recorded_order;
        for (const ManifestEntry& entry : manifest.entries) {
            if (entry.drive != drive || entry.state == ManifestEntry::State::Absent ||
                recorded.contains(entry.device_name))
                continue;
            recorded.insert(entry.device_name, &entry);
            recorded_order.append(entry.device_name);
        }
        QSet<QByteArray> listed_now;
        for (const ListedFile& file : listing->files) {
            listed_now.insert(file.device_name);
            const ManifestEntry* then = recorded.value(file.device_name);
            if (!then) {
                changes.append({DeviceChange::Kind::New, drive, file.device_name,
                                core_text("%1 バイト、%2").arg(file.size).arg(file.date)});
                continue;
            }
            QStringList differs;
            if (then->listed_size != file.size)
                differs
                    << core_text("サイズ %1（以前は %2）").arg(file.size).arg(then->listed_size);
            if (then->listed_date != file.date)
                differs << core_text("日付 %1（以前は %2）").arg(file.date, then->listed_date);
            if (!differs.isEmpty())
                changes.append({DeviceChange::Kind::Changed, drive, file.device_name,
                                differs.join(QStringLiteral("; "))});
        }
        for (const QByteArray& name : recorded_order)
            if (!listed_now.contains(name))
                changes.append({DeviceChange::Kind::Deleted, drive, name, QString()});
    }
    return changes;
}

} // namespace korinte
