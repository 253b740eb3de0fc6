/*
 * Summarises backups from their folder names and manifest texts, without opening the stored files.
 * backup_catalog takes the folders in the order backup_folders gives and has summary_of fill one
 * record for each. A record starts as Unreadable and changes state only after its manifest has
 * been parsed, so every early return leaves a usable record with that state.
 */
#include "backup/backup_catalog.h"

#include "backup/backup_layout.h"
#include "backup/device_backup.h"
#include "backup/manifest.h"
#include "services/core_text.h"

#include <QFile>
#include <QFileInfo>

namespace korinte {

namespace {

constexpr int kStampLength = 17; // "2024-01-02_030405"
// Zero-based positions among the tab-separated columns of a manifest row.
constexpr qsizetype kNameField = 2;
constexpr qsizetype kDateField = 4;

// The cut drops a "_2" suffix, so "2024-01-02_030405_2" gives 03:04:05 as well. A name that does
// not fit the pattern gives an invalid QDateTime.
QDateTime started_at(const QString& name) {
    return QDateTime::fromString(name.left(kStampLength), QStringLiteral("yyyy-MM-dd_HHmmss"));
}

BackupSummary summary_of(const QString& path) {
    BackupSummary summary;
    summary.path = path;
    summary.name = QFileInfo(path).fileName();
    summary.started = started_at(summary.name);
    const BackupLayout layout(path);
    QString manifest_path = layout.manifest();
    // The .part file counts only while there is no manifest.tsv; with neither, the path stays on
    // manifest.tsv and the next test reports it.
    if (!QFileInfo::exists(manifest_path) && QFileInfo::exists(layout.manifest_part()))
        manifest_path = layout.manifest_part();
    const QFileInfo info(manifest_path);
    // isFile() follows links, so a link to an ordinary file has to be caught separately.
    if (info.isSymLink() || !info.isFile()) {
        summary.why = info.isSymLink() ? core_text("記録（manifest）がシンボリックリンクです")
                                       : core_text("記録（manifest）がありません");
        return summary;
    }
    // Set before opening, so a manifest that is there but cannot be opened or parsed still counts
    // as present.
    summary.has_manifest = true;
    QFile file(manifest_path);
    if (!file.open(QIODevice::ReadOnly)) {
        summary.why = file.errorString();
        return summary;
    }
    const QByteArray text = file.readAll();
    const std::optional<Manifest> manifest = parse_manifest(text, &summary.why);
    if (!manifest)
        return summary;
    summary.state =
        manifest->complete ? BackupSummary::State::Complete : BackupSummary::State::Unfinished;
    for (const ManifestEntry& entry : manifest->entries) {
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

// A row counts once, however many such columns it has. A bare "from=" is exactly 5 characters long
// and does not count.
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
