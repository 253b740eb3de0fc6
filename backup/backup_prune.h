#pragma once

#include "backup/backup_catalog.h"

#include <QList>
#include <QString>

namespace korinte {

// Which backups a prune keeping the newest `keep` complete ones removes.
struct PrunePlan {
    QList<BackupSummary> keep;
    QList<BackupSummary> remove;
    QList<BackupSummary> left_alone; // no readable manifest: not known to be a backup
};

// catalog newest first, as backup_catalog gives it; keep is at least 1, so the newest complete
// backup always stays. An unfinished backup newer than every complete one stays too: continuing
// a backup needs it. Older unfinished ones go with the complete ones beyond keep.
PrunePlan plan_prune(const QList<BackupSummary>& catalog, int keep);

// Why a backup folder was not removed.
struct PruneProblem {
    enum class Kind {
        kNone,
        kNotAFolder,       // path is a link or a file
        kNotABackupOf,     // path is not a dated folder directly below root
        kNoRecord,         // path has no manifest that is a plain file
        kNotRemoved,       // the file at path did not go: system_error says why
        kFolderNotRemoved, // the folder at path did not go
    };
    Kind kind = Kind::kNone;
    QString path;
    QString root;
    QString system_error;
};

// Removes one backup folder directly below root, after checking again that it is one: a dated
// folder, no symbolic link, with a manifest that is a plain file. Links inside are removed, never
// followed; a file hard-linked from another backup stays whole there. The manifest goes last, so
// a removal cut short still reads as a backup and the next prune finishes it.
bool remove_backup_folder(const QString& root, const QString& folder, PruneProblem& why);

} // namespace korinte
