#pragma once

#include "backup/backup_record.h"
#include "backup/device_backup.h"
#include "link/failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korinte {

// One file a restore sends back: checked against the manifest before anything is sent.
struct RestoreFile {
    QString drive;          // "S1:"
    QByteArray device_name; // the name the device gets, its own bytes
    QString name;           // decoded
    QString local_path;     // inside the backup folder, no link followed
    qint64 size = 0;
};

struct RestorePlan {
    QString folder;
    bool complete = false; // the backup ended with every file received whole
    QList<RestoreFile> files;
    QStringList drives; // those with files to restore, in manifest order
    qint64 total_bytes = 0;
    int failed_rows = 0; // files the backup recorded as failed: nothing of them can be sent
};

// What a backup folder holds for a restore, read as outside input through its record
// (backup/backup_record.h). Every file the record calls ok is checked: an 8.3 code-page-932
// device name without separators, a drive name of letters and digits, the file present as a
// plain file (no symbolic link, on the way or at the end) inside the folder, with the size and
// SHA-256 recorded. Those that pass make the plan; each that fails is damaged, with its cause.
struct DamagedFile {
    enum class Cause {
        NotDeviceName,     // not an 8.3 code-page-932 device name
        RecordedTwice,     // a second row for one file
        DriveFolderIsLink, // the drive's folder is a link
        OutsideFolder,     // its path leads outside the backup folder
        Link,              // the file is a link
        NotThere,          // the file is not there
        NotPlainFile,      // a folder or a device
        Unreadable,        // it does not read
        ListedSizeDiffers, // the record's listed size against its received size
        SizeDiffers,       // the file's size against the received size recorded
        ContentDiffers,    // its SHA-256 is not the one recorded
    };
    QString drive;          // "S1:"
    QByteArray device_name; // the device's bytes
    QString shown;          // "S1:MEMO.TXT", printable
    Cause cause = Cause::NotPlainFile;
    QString drive_folder;     // DriveFolderIsLink: the folder's name
    qint64 size = 0;          // SizeDiffers: the file's; ListedSizeDiffers: the listed size
    qint64 recorded_size = 0; // the received size recorded
};
struct BackupInventory {
    std::optional<RestorePlan> plan; // the files that verify; nullopt when the record does not read
    RecordProblem record_problem;    // why it does not
    QList<DamagedFile> damaged;
    QStringList never_received; // "S1:NAME" of files the backup listed but did not receive whole
    bool unended = false;       // the record of a run that never ended (manifest.tsv.part)
};
BackupInventory inventory_of(const QString& folder);

// The check of a whole restore that takes every file or none: the plan only when the record is
// an ended one and no file is damaged, otherwise every problem found.
struct RestoreCheck {
    std::optional<RestorePlan> plan;
    bool record_unreadable = false; // record_problem says why
    RecordProblem record_problem;
    bool unended = false; // the record is the part file of a run that never ended
    QList<DamagedFile> damaged;
};
RestoreCheck check_backup_folder(const QString& folder);

// The plan narrowed to the named files ("S1:MEMO.TXT", drive and name compared in upper case as
// the device compares them), in the order named; nullopt with the names the backup does not
// hold ok when any is missing.
std::optional<RestorePlan> select_files(const RestorePlan& plan, const QStringList& names,
                                        QStringList* missing);

// The named files of an inventory: only they are judged. A named file that is damaged or was
// never received whole is refused with its cause; a name the backup does not hold at all is
// not_held. The plan only when neither list has anything.
struct RefusedName {
    QString name;                       // as named
    std::optional<DamagedFile> damaged; // nullopt: the backup never received it whole
};
struct NamedSelection {
    std::optional<RestorePlan> plan;
    QList<RefusedName> refused;
    QStringList not_held;
};
NamedSelection select_named_files(const BackupInventory& inventory, const QStringList& names);

// One file of a restore as it ended.
struct RestoredFile {
    enum class State { Restored, Failed, NotSent, Mismatched, Unchecked };
    const RestoreFile* file = nullptr; // of the plan
    State state = State::NotSent;
    FailureCause failure = FailureCause::kNone; // Failed: why the device side did not take it
    qint64 listed_size = kNotListed;            // Mismatched: its size in the listing after
    static constexpr qint64 kNotListed = -2;
};
QString restored_state_name(RestoredFile::State state);

struct RestoreOutcome {
    TransferEnd end = TransferEnd::Complete;
    int restored = 0;   // sent, and listed afterwards with their size
    int failed = 0;     // refused or not sent
    int mismatched = 0; // sent, but missing from the listing afterwards or of another size
    int unchecked = 0;  // sent, but the listing afterwards broke off before its drive
    qint64 bytes_sent = 0;
    qint64 elapsed_ms = 0;
    // The files not restored, by their place in files, in the order they went wrong; the
    // unchecked ones are only counted.
    QList<qsizetype> failures;
    Failure local_failure;     // the port or PC file that stopped it, if any
    QList<RestoredFile> files; // every file of the plan, in its order
};

// Downloads every file of the plan to its drive as the bench's RFD command does, one monitor
// over the whole restore, then lists each drive to check every file arrived with its size
// (response_path receives those listings). Overwrites files of the same name; deletes nothing.
RestoreOutcome run_restore(TransferContext& ctx, const RestorePlan& plan,
                           const QString& response_path);

} // namespace korinte
