/*
 * Checks a backup folder against its own manifest, and compares a manifest with fresh device
 * listings. FolderChecker first reads the record, then takes the manifest row by row, hashing what
 * lies on disk and noting each name a row accounts for, and last walks the folder to report
 * whatever no row accounted for. That order matters, as the walk relies on the names the rows
 * collected. The device comparison is separate: it works on the manifest and listings in memory
 * and opens no file.
 */
#include "backup/backup_verify.h"

#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/backup_record.h"
#include "files/file_links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace korinte {

namespace {

// Hidden and System bring in dot files, devices and dangling links; without them such entries
// would never be reported as strays.
constexpr QDir::Filters kEverything =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// A folder's entries in one fixed order, whatever the locale.
QFileInfoList entries_of(const QString& folder) {
    QFileInfoList entries = QDir(folder).entryInfoList(kEverything, QDir::NoSort);
    // QString's < compares code units, so "B" sorts before "a" on every machine and the findings
    // keep the same order.
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    return entries;
}

QString relative(const QString& drive, const QString& local_name) {
    return drive + QLatin1Char('/') + local_name;
}

// Serves a single run: the findings, counts and names pile up in the members and are never reset.
class FolderChecker {
public:
    // canonicalFilePath() gives an empty string for a path that does not exist, which run() takes
    // as no folder.
    explicit FolderChecker(const QString& folder)
        : layout_(folder), root_(QFileInfo(folder).canonicalFilePath()) {}

    FolderCheck run() {
        if (root_.isEmpty() || !QFileInfo(layout_.folder()).isDir()) {
            check_.problem.kind = RecordProblem::Kind::kNoFolder;
            return check_;
        }
        const BackupRecord record = read_backup_record(layout_.folder());
        check_.manifest = record.manifest;
        // Copied before the early return, so a caller without a manifest still learns why.
        check_.problem = record.problem;
        if (!check_.manifest)
            return check_;
        // Includes drives that have only an Absent row, so their listing files are not taken for
        // strays.
        for (const QString& drive : manifest_drives(*check_.manifest))
            drives_.insert(drive);
        for (const ManifestEntry& entry : check_.manifest->entries)
            check_row(entry);
        look_for_strays();
        return check_;
    }

private:
    // The reference returned points into check_.findings and holds only until the next append;
    // callers fill in their extra fields at once.
    FolderFinding& add(FolderFinding::Kind kind, const QString& path, FolderFinding::Why why) {
        FolderFinding finding;
        finding.kind = kind;
        finding.path = path;
        finding.why = why;
        check_.findings.append(finding);
        return check_.findings.last();
    }

    // Adds at most one finding for a row: each test that fails reports and returns. The tests run
    // from the path inwards, so a file is hashed only once it is known to be a plain file inside
    // the folder.
    void check_row(const ManifestEntry& entry) {
        if (entry.state == ManifestEntry::State::Absent)
            return;
        const QString local_name = backup_local_name(entry.device_name);
        const QString shown = relative(entry.drive, local_name);
        // Noted before any test, so a file that fails below is reported by its row alone and not a
        // second time as a stray.
        named_[entry.drive].insert(local_name);
        if (!entry.part_name.isEmpty())
            named_[entry.drive].insert(entry.part_name); // what arrived of it, kept beside
        if (entry.state == ManifestEntry::State::Failed) {
            add(FolderFinding::Kind::NotReceived, shown, FolderFinding::Why::RecordedAsFailed);
            return;
        }
        // Tested before the file is looked up, since everything reached through a linked drive
        // folder would lie elsewhere.
        if (QFileInfo(layout_.drive(entry.drive)).isSymLink()) {
            add(FolderFinding::Kind::Changed, shown, FolderFinding::Why::DriveFolderIsLink).drive =
                entry.drive;
            return;
        }
        const std::optional<QString> path = layout_.file(entry.drive, entry.device_name);
        if (!path) {
            add(FolderFinding::Kind::Changed, shown, FolderFinding::Why::OutsideFolder);
            return;
        }
        const QFileInfo info(*path);
        named_[entry.drive].insert(info.fileName()); // an older backup's name for it
        // Comes before exists(), which is false for a dangling link and would report it as
        // missing.
        if (info.isSymLink()) {
            add(FolderFinding::Kind::Changed, shown, FolderFinding::Why::SymLink);
            return;
        }
        if (!info.exists()) {
            add(FolderFinding::Kind::Missing, shown, FolderFinding::Why::NotThere).recorded_size =
                entry.received_size;
            return;
        }
        // The canonical path has every link resolved, so it shows where the file really lies. The
        // added slash keeps a sibling out: with root "/b/x", the path "/b/x_2/S1/A" starts with
        // "/b/x" but not with "/b/x/".
        if (!info.isFile() || !info.canonicalFilePath().startsWith(root_ + QLatin1Char('/'))) {
            add(FolderFinding::Kind::Changed, shown, FolderFinding::Why::NotPlainFile);
            return;
        }
        // check_file adds one finding or none, so if the count has grown, last() is this row's
        // finding.
        const qsizetype findings_before = check_.findings.size();
        check_file(entry, *path, shown);
        if (const std::optional<SharedFile> shared = sharing_of(*path, entry, shown)) {
            check_.shared.append(*shared);
            if (check_.findings.size() > findings_before)
                check_.findings.last().shared = *shared;
        }
    }

    // The other backups beside this one whose copy of the row's file is this very file.
    std::optional<SharedFile> sharing_of(const QString& path, const ManifestEntry& entry,
                                         const QString& shown) const {
        const std::optional<FileIdentity> here = file_identity(path);
        // A link count of 1 means this name is the only one, so the other backups need no search.
        if (!here || here->links < 2)
            return std::nullopt;
        // Returned even if no other backup is found. links counts every name, this one included:
        // with 3 links and one backup listed, a third name exists that this search did not match.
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
            // here holds a value at this point, so another file whose identity cannot be had
            // compares unequal and is left out.
            if (other && file_identity(*other) == here)
                shared.other_backups.append(name);
        }
        return shared;
    }

    // With 1000 bytes recorded, 600 found is Short, 1200 is SizeDiffers, and 1000 with another
    // hash is ContentDiffers. Only a file equal in both size and hash reaches the counters at the
    // end.
    void check_file(const ManifestEntry& entry, const QString& path, const QString& shown) {
        const std::optional<FileDigest> digest = file_digest(path);
        if (!digest) {
            add(FolderFinding::Kind::Changed, shown, FolderFinding::Why::Unreadable);
            return;
        }
        if (digest->size < entry.received_size) {
            FolderFinding& finding =
                add(FolderFinding::Kind::Short, shown, FolderFinding::Why::ShortOf);
            finding.size = digest->size;
            finding.recorded_size = entry.received_size;
            return;
        }
        if (digest->size != entry.received_size || digest->sha256 != entry.sha256) {
            FolderFinding& finding =
                add(FolderFinding::Kind::Changed, shown,
                    digest->size != entry.received_size ? FolderFinding::Why::SizeDiffers
                                                        : FolderFinding::Why::ContentDiffers);
            finding.size = digest->size;
            finding.recorded_size = entry.received_size;
            finding.sha256 = digest->sha256;
            finding.recorded_sha256 = entry.sha256;
            return;
        }
        ++check_.files_matching;
        check_.bytes_matching += digest->size;
    }

    bool belongs_to_backup(const QString& name) const {
        if (name == QLatin1String(kManifestName) || name == manifest_part_name())
            return true;
        // Only listings of drives the manifest names are accepted; a listing of some other drive
        // is a stray.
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
            // named_ has a key only for drives with a row that is not Absent. A link named after a
            // drive with only Absent rows falls to the next branch and is reported there.
            if (info.isSymLink() && named_.contains(name)) {
                continue; // the rows of the drive say so
            } else if (info.isSymLink()) {
                add(FolderFinding::Kind::Unexpected, name, FolderFinding::Why::SymLink);
            } else if (info.isDir() && drives_.contains(name)) {
                // Links were dealt with above, so this is a real folder and walking it stays
                // inside the backup.
                look_in_drive(name);
            } else if (info.isDir()) {
                add(FolderFinding::Kind::Unexpected, name + QLatin1Char('/'),
                    FolderFinding::Why::FolderOfNoDrive);
            } else if (!info.isFile() || !belongs_to_backup(name)) {
                add(FolderFinding::Kind::Unexpected, name, FolderFinding::Why::NamedByNoRow);
            }
        }
    }

    void look_in_drive(const QString& drive) {
        const QFileInfoList entries = entries_of(layout_.drive(drive));
        // Empty for a drive with only Absent rows, so everything found in its folder is reported.
        const QSet<QString> named = named_.value(drive);
        for (const QFileInfo& info : entries) {
            const QString shown = relative(drive, info.fileName());
            if (named.contains(info.fileName()))
                continue; // its row checked it, whatever it is
            if (info.isSymLink())
                add(FolderFinding::Kind::Unexpected, shown, FolderFinding::Why::SymLink);
            else if (info.isDir())
                add(FolderFinding::Kind::Unexpected, shown + QLatin1Char('/'),
                    FolderFinding::Why::FolderInDrive);
            else
                add(FolderFinding::Kind::Unexpected, shown, FolderFinding::Why::NamedByNoRow);
        }
    }

    BackupLayout layout_;
    // Canonical path of the folder, the prefix each checked file's canonical path must have.
    QString root_;
    FolderCheck check_;
    QSet<QString> drives_;
    QHash<QString, QSet<QString>> named_; // drive folder -> local names of its rows
};

} // namespace

// There is no default case: a kind added to the enum without a case here would be named
// "not-received".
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

// Keeps the order of first appearance: rows of S1, S2, S1 give S1, S2.
QStringList manifest_drives(const Manifest& manifest) {
    QStringList drives;
    for (const ManifestEntry& entry : manifest.entries)
        if (!drives.contains(entry.drive))
            drives.append(entry.drive);
    return drives;
}

// Changes come out drive by drive in manifest order: new and changed files in listing order, then
// deleted ones in the order of their rows.
QList<DeviceChange> compare_with_device(const Manifest& manifest,
                                        const QMap<QString, DriveListing>& listings) {
    QList<DeviceChange> changes;
    for (const QString& drive : manifest_drives(manifest)) {
        const auto listing = listings.constFind(drive);
        // A drive not listed, or whose listing failed, says nothing about its files; going on
        // would report them all as deleted.
        if (listing == listings.constEnd() || listing->state == DriveListing::State::Failed)
            continue;
        // The pointers lead into manifest.entries, which stays unmodified during the call. A QHash
        // has no fixed order, so recorded_order keeps that of the rows.
        QHash<QByteArray, const ManifestEntry*> recorded;
        QList<QByteArray> recorded_order;
        for (const ManifestEntry& entry : manifest.entries) {
            // The first row of a name wins. Failed rows stay in: the device did list those files
            // then, so they are not new now.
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
                changes.append({DeviceChange::Kind::New, drive, file.device_name, file.size,
                                file.date, 0, QString()});
                continue;
            }
            // Compares with the size listed then, not the size received, so a file whose transfer
            // failed does not count as changed on the device for that.
            if (then->listed_size != file.size || then->listed_date != file.date)
                changes.append({DeviceChange::Kind::Changed, drive, file.device_name, file.size,
                                file.date, then->listed_size, then->listed_date});
        }
        for (const QByteArray& name : recorded_order)
            if (!listed_now.contains(name))
                changes.append(
                    {DeviceChange::Kind::Deleted, drive, name, 0, QString(), 0, QString()});
    }
    return changes;
}

} // namespace korinte
