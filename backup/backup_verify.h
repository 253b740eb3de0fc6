#pragma once

#include "backup/backup_record.h"
#include "backup/drive_listing.h"
#include "backup/manifest.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace korinte {

// A file of the backup that is one file with files of other backups (a hard link, as a
// "--changed" backup makes for an unchanged file): damage to it is damage to each of them.
struct SharedFile {
    QString path;              // relative to the backup folder, "S1/MEMO.TXT"
    qint64 links = 0;          // the file's link count
    QStringList other_backups; // the folder names of the other backups beside this one that hold it
};

// What a backup folder holds compared with its manifest, read as outside input: no symbolic
// link is followed and no path leads outside the folder.
struct FolderFinding {
    enum class Kind {
        Missing,     // a file the manifest received is not there
        Short,       // it is there, with fewer bytes than were received
        Changed,     // its bytes differ from the SHA-256 recorded, or it is no plain file
        Unexpected,  // a file or folder that no row names
        NotReceived, // the manifest itself says the file was not received whole
    };
    // What was found, with the data that goes with it.
    enum class Why {
        RecordedAsFailed,  // the manifest records the file as not received
        DriveFolderIsLink, // drive: the drive's folder is a symbolic link
        OutsideFolder,     // its path leads outside the backup folder
        SymLink,           // it is a symbolic link
        NotThere,          // recorded_size: what the manifest received
        NotPlainFile,      // a folder or a device, or reached outside the folder
        Unreadable,        // it does not read
        ShortOf,           // size of recorded_size bytes
        SizeDiffers,       // size against recorded_size
        ContentDiffers,    // sha256 against recorded_sha256
        FolderOfNoDrive,   // a folder beside the drives' that no row names
        FolderInDrive,     // a folder inside a drive's folder
        NamedByNoRow,      // a file that no row names
    };
    Kind kind = Kind::Changed;
    QString path; // relative to the backup folder, "S1/MEMO.TXT"
    Why why = Why::NotPlainFile;
    QString drive;
    qint64 size = 0;
    qint64 recorded_size = 0;
    QByteArray sha256;
    QByteArray recorded_sha256;
    std::optional<SharedFile> shared; // the file is shared with other backups
};

struct FolderCheck {
    std::optional<Manifest> manifest; // nullopt when it cannot be read
    RecordProblem problem;            // why not
    QList<FolderFinding> findings;
    QList<SharedFile> shared; // not problems in themselves
    int files_matching = 0;
    qint64 bytes_matching = 0;
    bool all_match() const { return manifest && manifest->complete && findings.isEmpty(); }
};

QString finding_name(FolderFinding::Kind kind);

// Re-hashes every file the manifest of folder received and looks for what nobody recorded; names
// each file shared with other backups, and says so in the finding of a shared file that fails.
// The record (backup/backup_record.h), manifest.tsv and its .part, and the listing of each drive
// the manifest names belong to the backup itself.
FolderCheck check_backup_files(const QString& folder);

// How the device differs from what a backup recorded of it.
struct DeviceChange {
    enum class Kind { New, Changed, Deleted };
    Kind kind = Kind::Changed;
    QString drive;          // "S1", the backup's drive folder name
    QByteArray device_name; // the device's bytes
    // New: the file as listed now; Changed: as listed now and as recorded then.
    qint64 size = 0;
    QString date;
    qint64 earlier_size = 0;
    QString earlier_date;
};

QString change_name(DeviceChange::Kind kind);

// The drives a manifest has, absent ones included, in the manifest's order.
QStringList manifest_drives(const Manifest& manifest);

// Compares the listing of each of the manifest's drives (by drive folder name) with the rows of
// the manifest: a file listed now but not then is new, one recorded but not listed now is
// deleted, one whose listed size or date differs is changed. A drive listed Absent now has
// deleted every file it had. Only drives present in listings are compared.
QList<DeviceChange> compare_with_device(const Manifest& manifest,
                                        const QMap<QString, DriveListing>& listings);

} // namespace korinte
