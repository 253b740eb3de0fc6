#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace korinte {

// Where backups and copies lie on the PC, and what lies where inside one:
//   <working folder>/backup/<stamp>/                  a whole-device backup
//       manifest.tsv (manifest.tsv.part while it runs)
//       listing_<drive>.txt                           the drive's listing as it came
//       <drive>/<local name>                          each file received
//       <drive>/<local name>.part                     what arrived of a file not yet whole (or
//                                                     kept of one that failed, part_name_for)
//   <working folder>/copy/<drive>_<stamp>/<local name>  a "ZAU->PC" copy of one drive
// <drive> is drive_folder_name ("S1"), <stamp> backup_stamp, <local name> backup_local_name.

inline constexpr char kBackupFolderName[] = "backup";
inline constexpr char kCopyFolderName[] = "copy";
inline constexpr char kManifestName[] = "manifest.tsv";

// The name of the manifest's part file, which a run writes until it ends.
QString manifest_part_name();

// The folders that hold the backups and the copies.
QString backup_root(const QString& working_folder);
QString copy_root(const QString& working_folder);

// A new, empty folder for a backup made at a moment, below root (created as needed); nullopt
// when it cannot be made.
std::optional<QString> create_backup_folder(const QString& root, const QDateTime& at);
// The same for a copy of the drive whose folder name is drive_folder.
std::optional<QString> create_copy_folder(const QString& root, const QString& drive_folder,
                                          const QDateTime& at);

// Where a received device file is stored directly inside folder; nullopt when its local name
// would not stay inside.
std::optional<QString> stored_file_path(const QString& folder, const QByteArray& device_name);
// The name, in the same folder, of what arrived of the file while it is not whole: its part file
// (files/staged_file.h), which a failed file's manifest row names.
QString part_name_for(const QByteArray& device_name);

// The paths inside one backup folder.
class BackupLayout {
public:
    explicit BackupLayout(QString folder) : folder_(std::move(folder)) {}

    const QString& folder() const { return folder_; }
    QString manifest() const;
    QString manifest_part() const;
    QString listing(const QString& drive_folder) const;
    // The drive folder names of the listings the folder holds, in the order of their file names.
    QStringList listed_drives() const;
    QString drive(const QString& drive_folder) const;
    // Where a recorded file lies. Backups made before a name without an extension was stored
    // without its final full stop hold "NOEXT.": that file is found when "NOEXT" is not there.
    std::optional<QString> file(const QString& drive_folder, const QByteArray& device_name) const;

private:
    QString folder_;
};

} // namespace korinte
