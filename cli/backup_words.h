#pragma once

#include "backup/backup_prune.h"
#include "backup/backup_record.h"
#include "backup/backup_verify.h"
#include "backup/device_backup.h"
#include "backup/device_restore.h"
#include "backup/manifest.h"

#include <QString>
#include <QStringList>

namespace korinte::cli {

// The command line's words for what the backup room reports.

QString manifest_problem_text(const ManifestProblem& problem);
QString record_problem_text(const RecordProblem& problem);
// A record that does not read, named: "cannot read manifest.tsv: why".
QString unreadable_record_text(const RecordProblem& problem);
// What verify found about one path, its sharing with other backups included.
QString finding_detail(const FolderFinding& finding);
// What differs on the device; empty for a file deleted there.
QString change_detail(const DeviceChange& change);
QString prune_problem_text(const PruneProblem& problem);
QString damage_text(const DamagedFile& file);
// A named file a restore refuses: "S1:MEMO.TXT: why".
QString refused_line(const RefusedName& refused);
// Why a backed-up file failed; empty when it did not.
QString backup_cause_text(const BackupCause& cause);
// What stopped a backup on the PC's side.
QString backup_stop_text(const BackupCause& cause);
QStringList backup_failure_lines(const BackupOutcome& outcome);
// Why a file of a restore is not restored; empty when it is.
QString restored_cause_text(const RestoredFile& file);
QStringList restore_failure_lines(const RestoreOutcome& outcome);
QString restore_stop_text(const RestoreOutcome& outcome);

} // namespace korinte::cli
