/*
 * Works out the paths of everything in a backup or copy folder, so that writers and readers agree
 * on them. The free functions make the dated folders and map device names to stored names;
 * BackupLayout then answers for one existing folder. Device names pass through backup_local_name
 * before they become part of a path.
 */
#include "backup/backup_layout.h"

#include "backup/backup_names.h"
#include "files/staged_file.h"
#include "pclink/device_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace korinte {

QString manifest_part_name() {
    return part_name_of(QLatin1String(kManifestName));
}

QString backup_root(const QString& working_folder) {
    return QDir(working_folder).filePath(QLatin1String(kBackupFolderName));
}

QString copy_root(const QString& working_folder) {
    return QDir(working_folder).filePath(QLatin1String(kCopyFolderName));
}

// The time spec of the moment decides the form of the name: a UTC moment gets the final "Z", a
// local one does not.
std::optional<QString> create_backup_folder(const QString& root, const QDateTime& at) {
    return create_fresh_folder(root, backup_stamp(at));
}

std::optional<QString> create_copy_folder(const QString& root, const QString& drive_folder,
                                          const QDateTime& at) {
    // A copy is named in local time: nothing orders copies, and people read the name.
    return create_fresh_folder(root,
                               drive_folder + QLatin1Char('_') + backup_stamp(at.toLocalTime()));
}

std::optional<QString> stored_file_path(const QString& folder, const QByteArray& device_name) {
    return local_path_in(folder, backup_local_name(device_name));
}

QString part_name_for(const QByteArray& device_name) {
    return part_name_of(backup_local_name(device_name));
}

// Looks for the present form of the name first and falls back to the older one only for names
// ending in a full stop. When neither is on disk the present form is returned, so a result does
// not mean that the file exists.
std::optional<QString> BackupLayout::file(const QString& drive_folder,
                                          const QByteArray& device_name) const {
    const std::optional<QString> path = stored_file_path(drive(drive_folder), device_name);
    // QFileInfo::exists follows links, so a link whose target is gone needs the second test to
    // count as there.
    const auto there = [](const QString& p) {
        const QFileInfo info(p);
        return info.exists() || info.isSymLink();
    };
    if (!path || there(*path) || !device_name.endsWith('.'))
        return path;
    const std::optional<QString> older = local_path_in(
        drive(drive_folder), local_name_for_device_name(device_name).value_or(QString()));
    return older && there(*older) ? older : path;
}

QString BackupLayout::manifest() const {
    return QDir(folder_).filePath(QLatin1String(kManifestName));
}

QString BackupLayout::manifest_part() const {
    return part_path_of(manifest());
}

QString BackupLayout::listing(const QString& drive_folder) const {
    return QDir(folder_).filePath(QStringLiteral("listing_%1.txt").arg(drive_folder));
}

// Reads the drives back from the file names: "listing_S1.txt" gives "S1". The pattern takes the
// same names drive_folder_name produces, 1 to 8 letters or digits, so a change to one must be made
// in the other; files of other names are passed over.
QStringList BackupLayout::listed_drives() const {
    static const QRegularExpression form(QStringLiteral("^listing_([A-Za-z0-9]{1,8})\\.txt$"));
    QStringList drives;
    for (const QString& name : QDir(folder_).entryList(QDir::Files | QDir::System, QDir::Name))
        if (const QRegularExpressionMatch m = form.match(name); m.hasMatch())
            drives.append(m.captured(1));
    return drives;
}

QString BackupLayout::drive(const QString& drive_folder) const {
    return QDir(folder_).filePath(drive_folder);
}

} // namespace korinte
