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

// Removes one backup folder directly below root, after checking again that it is one: a dated
// folder, no symbolic link, with a manifest that is a plain file. Links inside are removed, never
// followed; a file hard-linked from another backup stays whole there. The manifest goes last, so
// a removal cut short still reads as a backup and the next prune finishes it.
bool remove_backup_folder(const QString& root, const QString& folder, QString& why);

} // namespace korinte
