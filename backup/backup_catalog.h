#pragma once

#include "backup/backup_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace korinte {

// One backup under a backup root, as its manifest records it.
struct BackupSummary {
    enum class State { Complete, Unfinished, Unreadable };
    QString path; // absolute
    QString name; // the folder's dated name
    State state = State::Unreadable;
    bool has_manifest = false; // manifest.tsv or, for a backup that never ended, its .part
    int files = 0;             // received whole
    qint64 bytes = 0;          // of those files
    QDateTime started;         // from the folder's name, local time
    int from_earlier = 0;      // rows that say they were taken from an earlier backup
    RecordProblem problem;     // for Unreadable: what is wrong with the manifest
};

QString state_name(BackupSummary::State state);

// The rows of a manifest's text that carry a "from=" column: files taken from an earlier backup
// rather than from the device. Columns the reader does not know are skipped, not refused.
int rows_taken_from_earlier(const QByteArray& manifest_text);

// The backups under root, newest first: every folder with a dated name that is no symbolic link.
QList<BackupSummary> backup_catalog(const QString& root);

} // namespace korinte
