#pragma once

#include "backup/manifest.h"
#include "link/failure.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korinte {

class DeviceOperations;
class MonitorView;
class SerialChannel;
class TransferProgress;
class TransferView;

// What a backup or a restore talks through: the link, the line naming the file it is at, the
// monitor, the device's operations (whose progress goes to that monitor) and, when the front
// end is the window, the bench it shows the device's answers and the panels on.
struct TransferContext {
    SerialChannel& channel;
    TransferProgress& progress;
    MonitorView& monitor;
    DeviceOperations& device;
    TransferView* bench = nullptr;
};

// How a multi-file operation ended.
enum class TransferEnd {
    Complete,  // every step was taken (files may still have failed one by one)
    Cancelled, // the monitor's cancel button
    NoAnswer,  // the device fell silent or the line went away
    Refused,   // the device refused a listing the operation needs (a CAN-marked "ANG")
    LocalError // a file on the PC could not be written or read
};

// A complete backup a new one may take its unchanged files from.
struct EarlierBackup {
    QString folder;
    QString stamp; // the folder's name
    Manifest manifest;
};

struct BackupRequest {
    QStringList drives; // as the device spells them, "S1:"
    QString folder;     // the folder to fill; it exists
    // A whole-device backup: a subfolder per drive, the raw listings and manifest.tsv. Without
    // it (the "ZAU->PC" copy) the files go straight into folder and the listing into
    // response_path.
    bool full_backup = true;
    QString response_path;
    // Continuing an unfinished backup in the same folder: its files received whole and
    // unchanged since (backup/unchanged_rule.h) are not asked for again.
    std::optional<Manifest> earlier;
    // Taking the files unchanged since this complete backup from it (a hard link where the file
    // system allows, else a copy) instead of from the device.
    std::optional<EarlierBackup> reference;
};

// Why a file of a backup failed, or what stopped the backup on the PC's side.
struct BackupCause {
    enum class Kind {
        kNone,
        kDevice,         // the device side did not give it: failure.cause says why
        kNotReached,     // the backup stopped before it
        kFolderNotMade,  // path: the drive's folder could not be made
        kUnstorableName, // the PC cannot store it under any name
        kUnreadable,     // path: what arrived does not read
        kSizeDiffers,    // received bytes arrived, listed were listed
        kNotRenamed,     // path: what arrived did not take its name; system_error says why
        kPcFile,         // failure: a PC file failed (a listing's or the file's own)
        kRecord,         // system_error: the manifest could not be written
    };
    Kind kind = Kind::kNone;
    Failure failure;
    QString path;
    QString system_error;
    qint64 received = 0;
    qint64 listed = 0;
};

// One listed file as the backup ended it.
struct BackedUpFile {
    ManifestEntry entry;
    BackupCause cause; // why it failed; kNone when it is ok
};

// One line of what went wrong: a file ("S1:" and its name) with its cause, or a drive whose
// listing could not be had.
struct BackupFailure {
    QString drive; // "S1:"
    QString name;  // the file's decoded name; empty for a drive's listing
    BackupCause cause;
};

struct BackupOutcome {
    TransferEnd end = TransferEnd::Complete;
    QString folder;
    bool listed_any = false; // the device answered a listing: a drive listed or absent
    int drives_present = 0;
    int files_listed = 0;
    int files_saved = 0;  // received whole now or kept from the earlier run
    int files_kept = 0;   // of them, kept from the earlier run
    int files_taken = 0;  // of them, taken from the reference backup
    int files_failed = 0; // refused, cut short, size differing from the listing, not reached
    qint64 bytes_saved = 0;
    qint64 elapsed_ms = 0;
    QList<BackupFailure> failures; // in the order they happened
    BackupCause stopped_by;        // the PC-side failure that stopped it, if any
    QList<BackedUpFile> files;     // every listed file, in the order of the listings
    bool complete() const { return end == TransferEnd::Complete && files_failed == 0; }
};

// Lists every drive, then uploads every file of every present drive, checking each against its
// listing size and recording it (SHA-256 of what arrived) in the manifest. Reports on the monitor
// as one receive over all drives. The port must be open (the bench's common start).
BackupOutcome run_backup(TransferContext& ctx, const BackupRequest& request);

// Removes the folder of a new backup that ended before the device answered its first listing
// (the port did not open, the device never answered or refused it; a run the user stopped keeps
// its record), with what the run put in it (its record, empty listings); anything else in it
// stays, and so does the folder then.
void discard_unlisted_backup(const QString& folder);

// The backups under root (<working folder>/backup), newest first.
struct BackupFolder {
    QString path;
    bool has_manifest = false; // a record that reads (backup/backup_record.h)
    bool complete = false;
};
QList<BackupFolder> backup_folders(const QString& root);

// The newest unfinished backup not superseded by a newer complete one, with what it recorded.
struct UnfinishedBackup {
    QString folder;
    Manifest manifest;
};
std::optional<UnfinishedBackup> newest_unfinished_backup(const QString& root);

// The newest complete backup under root, with its manifest.
std::optional<EarlierBackup> newest_complete_backup(const QString& root);

} // namespace korinte
