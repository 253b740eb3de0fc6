#pragma once

#include "backup/device_backup.h"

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

// Reads the backup folder's manifest as outside input and checks every file it calls ok: an
// 8.3 code-page-932 device name without separators, a drive name of letters and digits, the
// file present as a plain file (no symbolic link, on the way or at the end) inside the folder,
// with the size and SHA-256 recorded. The plan, or every problem found; a folder without
// manifest.tsv has no plan.
struct RestoreCheck {
    std::optional<RestorePlan> plan;
    QStringList problems;
};
RestoreCheck check_backup_folder(const QString& folder);

// The plan narrowed to the named files ("S1:MEMO.TXT", drive and name compared in upper case as
// the device compares them), in the order named; nullopt with the names the backup does not
// hold ok when any is missing.
std::optional<RestorePlan> select_files(const RestorePlan& plan, const QStringList& names,
                                        QStringList* missing);

// One file of a restore as it ended.
struct RestoredFile {
    enum class State { Restored, Failed, NotSent, Mismatched, Unchecked };
    const RestoreFile* file = nullptr; // of the plan
    State state = State::NotSent;
    QString cause; // empty when restored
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
    QStringList failures; // one line per file that is not restored
    QString local_error;
    QList<RestoredFile> files; // every file of the plan, in its order
};

// Downloads every file of the plan to its drive as the bench's RFD command does, one monitor
// over the whole restore, then lists each drive to check every file arrived with its size
// (response_path receives those listings). Overwrites files of the same name; deletes nothing.
RestoreOutcome run_restore(TransferContext& ctx, const RestorePlan& plan,
                           const QString& response_path);

} // namespace korinte
