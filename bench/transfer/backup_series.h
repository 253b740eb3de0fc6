#pragma once

#include "bench/transfer/rows.h"

#include <QList>
#include <QString>

namespace korinte::bench {

// What a backup fetched from the device rather than taking it from the earlier backup.
struct Fetched {
    int files = 0;
    qint64 bytes = 0;
    int newest_files = 0;    // of them, the files carrying the newest date of the earlier listings
    qint64 newest_bytes = 0; // and their bytes
};

// The backups of one run, one after another on the same line and the same device: a full one,
// one taking only what changed with nothing changed, and one after one file of 40 was changed.
struct BackupSeries {
    Row full, nothing_changed, one_changed;
    Fetched nothing_changed_fetched, one_changed_fetched;
};

// 完全ﾊﾞｯｸｱｯﾌﾟ of a device with 3 drives and 40 files on the paced cable (19200 8N1), the two
// changed-only backups answering yes to the window's question. The full backup's ceiling counts
// every byte of the whole backup: the listings of all the bench's drives (most of them absent)
// and each file's command exchange as well as the files themselves. The device's files carry
// dates days apart, a few of them the newest one, as a device used over weeks would.
// Every backup is checked byte for byte against the device's files.
BackupSeries device_backups(const QString& root, qint64 total_bytes);

// The changed-only backups' times against the full one's, over the runs.
void print_backup_series(const QList<BackupSeries>& runs);

} // namespace korinte::bench
