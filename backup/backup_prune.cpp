/*
 * Decides which backups to drop and deletes one backup folder at a time. plan_prune only sorts the
 * catalog into groups and touches no files; remove_backup_folder does the deleting and checks the
 * folder again by itself. The manifest goes last, so a removal that stops halfway leaves a folder
 * that still has its record and can be removed by another call.
 */
#include "backup/backup_prune.h"

#include "backup/backup_layout.h"
#include "backup/backup_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace korinte {

namespace {

// Hidden and system entries are included because rmdir fails on a folder that still holds any
// entry.
constexpr QDir::Filters kEverything =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Empties a folder reached without any link, then removes it; keep names an entry to leave.
PruneProblem problem(PruneProblem::Kind kind, const QString& path,
                     const QString& system_error = {}) {
    return {kind, path, QString(), system_error};
}

// Stops at the first entry that cannot be removed and describes it in why; what was deleted before
// that stays deleted. With keep set, the folder itself remains as well.
bool remove_tree(const QString& folder, const QString& keep, PruneProblem& why) {
    const QFileInfoList entries = QDir(folder).entryInfoList(kEverything);
    for (const QFileInfo& info : entries) {
        const QString path = info.absoluteFilePath();
        if (path == keep)
            continue;
        // isDir follows links, so without the second test the contents of a linked folder would be
        // deleted. A link goes to QFile::remove, which takes away the link and not its target.
        if (info.isDir() && !info.isSymLink()) {
            if (!remove_tree(path, QString(), why))
                return false;
            continue;
        }
        QFile file(path);
        if (!file.remove()) {
            why = problem(PruneProblem::Kind::kNotRemoved, path, file.errorString());
            return false;
        }
    }
    if (!keep.isEmpty())
        return true;
    if (!QDir().rmdir(folder)) {
        why = problem(PruneProblem::Kind::kFolderNotRemoved, folder);
        return false;
    }
    return true;
}

} // namespace

// Needs the catalog newest first. With keep 2 and the states Unfinished, Complete, Complete,
// Unfinished, Complete, the first three are kept and the last two removed. A keep below 1 counts
// as 1.
PrunePlan plan_prune(const QList<BackupSummary>& catalog, int keep) {
    PrunePlan plan;
    int complete_seen = 0;
    for (const BackupSummary& backup : catalog) {
        switch (backup.state) {
        case BackupSummary::State::Unreadable:
            plan.left_alone.append(backup);
            break;
        case BackupSummary::State::Complete:
            (complete_seen < std::max(keep, 1) ? plan.keep : plan.remove).append(backup);
            ++complete_seen;
            break;
        // An unfinished backup is kept only while no newer complete one has been seen; if none is
        // complete, all unfinished ones stay.
        case BackupSummary::State::Unfinished:
            (complete_seen == 0 ? plan.keep : plan.remove).append(backup);
            break;
        }
    }
    return plan;
}

bool remove_backup_folder(const QString& root, const QString& folder, PruneProblem& why) {
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir()) {
        why = problem(PruneProblem::Kind::kNotAFolder, folder);
        return false;
    }
    const QString canonical_root = QFileInfo(root).canonicalFilePath();
    // The folder must lie directly in root, compared by canonical paths so that links or ".." in
    // either spelling do not matter, and must have a dated name. An empty canonical root means
    // that root does not exist.
    if (canonical_root.isEmpty() ||
        QFileInfo(info.canonicalPath()).canonicalFilePath() != canonical_root ||
        !is_backup_stamp(info.fileName())) {
        why = problem(PruneProblem::Kind::kNotABackupOf, folder);
        why.root = root;
        return false;
    }
    const BackupLayout layout(info.absoluteFilePath());
    QString manifest = layout.manifest();
    // A backup that never ended has only the part file. If both exist, the part file is deleted
    // with the other contents.
    if (!QFileInfo::exists(manifest))
        manifest = layout.manifest_part();
    const QFileInfo manifest_info(manifest);
    if (manifest_info.isSymLink() || !manifest_info.isFile()) {
        why = problem(PruneProblem::Kind::kNoRecord, folder);
        return false;
    }
    // The path to keep must be absolute, as remove_tree compares it with absolute entry paths.
    if (!remove_tree(layout.folder(), manifest_info.absoluteFilePath(), why))
        return false;
    QFile last(manifest);
    if (!last.remove()) {
        why = problem(PruneProblem::Kind::kNotRemoved, manifest, last.errorString());
        return false;
    }
    if (!QDir().rmdir(layout.folder())) {
        why = problem(PruneProblem::Kind::kFolderNotRemoved, folder);
        return false;
    }
    return true;
}

} // namespace korinte
