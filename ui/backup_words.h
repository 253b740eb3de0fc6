#pragma once

#include "backup/backup_record.h"
#include "backup/device_backup.h"
#include "backup/device_restore.h"
#include "backup/manifest.h"

#include <QString>
#include <QStringList>

namespace korinte {

// The window's words for what the backup room reports: the causes of a backup's or a restore's
// files, the damage a restore finds in a folder and why a folder's record does not read.

// Why a manifest does not read, as its line and fault: "line 3: drive \"S 1\"".
QString manifest_problem_text(const ManifestProblem& problem);
// Why a folder's record does not read.
QString record_problem_text(const RecordProblem& problem);
// Why a backed-up file failed, as its line and its manifest's reader say it.
QString backup_cause_text(const BackupCause& cause);
// What stopped a backup on the PC's side, as its closing line begins.
QString backup_stop_text(const BackupCause& cause);
// One line of a backup's failures: "S1:MEMO.TXT: why".
QString backup_failure_line(const BackupFailure& failure);
QStringList backup_failure_lines(const BackupOutcome& outcome);
// Why a file of a restore is not restored; empty when it is.
QString restored_cause_text(const RestoredFile& file);
// One line per file a restore did not restore, and one for the files it could not check.
QStringList restore_failure_lines(const RestoreOutcome& outcome);
// What stopped a restore on the PC's side.
QString restore_stop_text(const RestoreOutcome& outcome);
// What is wrong with a file a restore would send.
QString damage_text(const DamagedFile& file);
// Every reason a folder cannot be restored as a whole.
QStringList restore_problems(const RestoreCheck& check);

} // namespace korinte
