/*
 * Builds one summary per backup folder from the folder's name and its manifest. The catalog keeps
 * the order backup_folders gives, and plan_prune relies on that order being newest first. A folder
 * whose manifest cannot be read still gets a summary, so it stays in the list together with its
 * problem.
 */
#include "backup/backup_catalog.h"

#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/backup_record.h"
#include "backup/device_backup.h"
#include "backup/manifest.h"

#include <QFile>
#include <QFileInfo>

namespace korinte {

namespace {

// Both positions count from 0: the third and fifth tab-separated fields of a row.
constexpr qsizetype kNameField = 2;
constexpr qsizetype kDateField = 4;

BackupSummary summary_of(const QString& path) {
    BackupSummary summary;
    summary.path = path;
    summary.name = QFileInfo(path).fileName();
    if (const std::optional<BackupStamp> stamp = read_backup_stamp(summary.name))
        summary.started = stamp->at;
    const BackupRecord record = read_backup_record(path);
    summary.has_manifest = record.present && !QFileInfo(record.path).isSymLink();
    summary.problem = record.problem;
    // The state is still Unreadable here, its default, with zero files and bytes; problem carries
    // the reason.
    if (!record.manifest)
        return summary;
    const Manifest* manifest = &*record.manifest;
    // Reused rows are counted in the raw text, so the file is read again here. If it cannot be
    // opened that count is 0 and the other totals stand.
    QFile file(record.path);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    summary.state =
        manifest->complete ? BackupSummary::State::Complete : BackupSummary::State::Unfinished;
    for (const ManifestEntry& entry : manifest->entries) {
        // Two Ok rows of 100 and 50 bytes and one row in another state give files 2 and bytes 150.
        if (entry.state != ManifestEntry::State::Ok)
            continue;
        ++summary.files;
        summary.bytes += entry.received_size;
    }
    summary.from_earlier = rows_taken_from_earlier(text);
    return summary;
}

} // namespace

QString state_name(BackupSummary::State state) {
    switch (state) {
    case BackupSummary::State::Complete:
        return QStringLiteral("complete");
    case BackupSummary::State::Unfinished:
        return QStringLiteral("unfinished");
    case BackupSummary::State::Unreadable:
        break;
    }
    return QStringLiteral("unreadable");
}

int rows_taken_from_earlier(const QByteArray& manifest_text) {
    int rows = 0;
    for (const QByteArray& line : manifest_text.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // The name and the date are free text a device could fill with anything.
            if (i == kNameField || i == kDateField)
                continue;
            // The length test passes over a bare "from=" (5 bytes), and the break counts a row
            // once even if two of its fields match.
            if (fields[i].startsWith("from=") && fields[i].size() > 5) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

QList<BackupSummary> backup_catalog(const QString& root) {
    QList<BackupSummary> summaries;
    for (const BackupFolder& folder : backup_folders(root))
        summaries.append(summary_of(folder.path));
    return summaries;
}

} // namespace korinte
