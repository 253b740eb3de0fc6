#include "backup/backup_record.h"

#include "backup/backup_layout.h"
#include "services/core_text.h"

#include <QFile>
#include <QFileInfo>

namespace korinte {

BackupRecord read_backup_record(const QString& folder) {
    BackupRecord record;
    const BackupLayout layout(folder);
    const auto there = [](const QString& path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };
    record.unended = !there(layout.manifest()) && there(layout.manifest_part());
    record.path = record.unended ? layout.manifest_part() : layout.manifest();
    const QFileInfo info(record.path);
    if (info.isSymLink()) {
        record.present = true;
        record.why = core_text("%1 はシンボリックリンクです").arg(info.fileName());
        return record;
    }
    if (!info.exists()) {
        record.why = core_text("記録（manifest）がありません");
        return record;
    }
    record.present = true;
    if (!info.isFile()) {
        record.why = core_text("%1 は普通のファイルではありません").arg(info.fileName());
        return record;
    }
    QFile file(record.path);
    if (!file.open(QIODevice::ReadOnly)) {
        record.why = file.errorString();
        return record;
    }
    const QByteArray text = file.readAll();
    record.manifest =
        parse_manifest(record.unended ? whole_lines_of_unended(text) : text, &record.why);
    return record;
}

} // namespace korinte
