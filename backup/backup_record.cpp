/*
 * Chooses the one record file of a backup folder, rules out links, missing paths and non-files
 * before opening it, then parses it; a failure at each step comes back as a RecordProblem kind in
 * the same BackupRecord.
 */
#include "backup/backup_record.h"

#include "backup/backup_layout.h"

#include <QFile>
#include <QFileInfo>

namespace korinte {

BackupRecord read_backup_record(const QString& folder) {
    BackupRecord record;
    const BackupLayout layout(folder);
    // exists() follows a link and is false for a dangling one. With isSymLink() asked too, a
    // dangling manifest link counts as there, so the part file is not read in its place.
    const auto there = [](const QString& path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };
    record.unended = !there(layout.manifest()) && there(layout.manifest_part());
    record.path = record.unended ? layout.manifest_part() : layout.manifest();
    const QFileInfo info(record.path);
    record.problem.file_name = info.fileName();
    const auto fail = [&record](RecordProblem::Kind kind) {
        record.problem.kind = kind;
        return record;
    };
    // Must come before the exists() test, or a dangling link would be reported as missing.
    if (info.isSymLink()) {
        record.present = true;
        return fail(RecordProblem::Kind::kSymLink);
    }
    if (!info.exists())
        return fail(RecordProblem::Kind::kMissing);
    record.present = true;
    if (!info.isFile())
        return fail(RecordProblem::Kind::kNotPlainFile);
    QFile file(record.path);
    if (!file.open(QIODevice::ReadOnly)) {
        record.problem.system_error = file.errorString();
        return fail(RecordProblem::Kind::kUnreadable);
    }
    const QByteArray text = file.readAll();
    record.manifest =
        parse_manifest(record.unended ? whole_lines_of_unended(text) : text, &record.problem.line);
    if (!record.manifest)
        record.problem.kind = RecordProblem::Kind::kMalformed;
    return record;
}

} // namespace korinte
