#include "backup/device_backup.h"

#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/drive_listing.h"
#include "link/cp932.h"
#include "link/monitor_view.h"
#include "link/serial_channel.h"
#include "pclink/bench_view.h"
#include "pclink/device_names.h"
#include "pclink/upload.h"
#include "services/core_text.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace korinte {

namespace {

struct PlannedFile {
    QString drive;        // "S1:"
    QString drive_folder; // "S1"
    ListedFile listed;
};

void update(MonitorView& monitor, MonitorMode mode, qint32 bytes, qint32 total_bytes, qint32 count,
            qint16 total_count) {
    monitor.update_monitor(mode, bytes, total_bytes, count, total_count);
}

TransferEnd end_from_flags(const LinkFlags& flags) {
    if (flags.cancel_requested)
        return TransferEnd::Cancelled;
    return TransferEnd::NoAnswer;
}

// The earlier run's record of a file, when that file is still there whole and unchanged.
bool kept_from_earlier(const std::optional<Manifest>& earlier, const PlannedFile& file,
                       const QString& local_path, ManifestEntry& entry) {
    if (!earlier)
        return false;
    for (const ManifestEntry& e : earlier->entries) {
        if (e.state != ManifestEntry::State::Ok || e.drive != file.drive_folder ||
            e.device_name != file.listed.device_name)
            continue;
        if (e.listed_size != file.listed.size || e.listed_date != file.listed.date)
            return false;
        const std::optional<FileDigest> digest = file_digest(local_path);
        if (!digest || digest->size != e.received_size || digest->sha256 != e.sha256)
            return false;
        entry = e;
        return true;
    }
    return false;
}

class BackupRun {
public:
    BackupRun(TransferContext& ctx, const BackupRequest& request)
        : ctx_(ctx), request_(request), manifest_(request.folder) {
        outcome_.folder = request.folder;
    }

    BackupOutcome run() {
        const qint64 started = ctx_.channel.clock().monotonic_ms();
        if (request_.full_backup && !manifest_.open()) {
            outcome_.end = TransferEnd::LocalError;
            outcome_.local_error = manifest_.error_string();
            return outcome_;
        }
        ctx_.bench.show_panel(QStringLiteral("MON"));
        if (list_all())
            receive_all();
        finish();
        outcome_.elapsed_ms = ctx_.channel.clock().monotonic_ms() - started;
        return outcome_;
    }

private:
    bool stopped() const { return outcome_.end != TransferEnd::Complete; }

    void stop_local(const QString& why) {
        outcome_.end = TransferEnd::LocalError;
        if (outcome_.local_error.isEmpty())
            outcome_.local_error = why;
    }

    void record(const ManifestEntry& entry) {
        if (request_.full_backup && !manifest_.add(entry))
            stop_local(manifest_.error_string());
    }

    QString listing_path(const QString& drive_folder) const {
        if (!request_.full_backup)
            return request_.response_path;
        return BackupLayout(request_.folder).listing(drive_folder);
    }

    bool list_all() {
        for (const QString& drive : request_.drives) {
            const std::optional<QString> folder = drive_folder_name(drive);
            const std::optional<QByteArray> wire = to_cp932(drive);
            if (!folder || !wire)
                continue; // not a drive name: nothing of the device can be meant by it
            ctx_.bench.set_file_name_line(core_text("ファイル情報取得：%1").arg(drive));
            ctx_.channel.discard_input();
            const QString path = listing_path(*folder);
            const DriveListing listing =
                list_drive(ctx_.channel, ctx_.bench, ctx_.monitor, path, *wire);
            if (listing.state == DriveListing::State::Failed) {
                outcome_.end = end_from_flags(ctx_.channel.flags());
                outcome_.failures.append(core_text("%1 ファイル情報を取得できません").arg(drive));
                return false;
            }
            if (listing.state == DriveListing::State::Absent) {
                if (request_.full_backup)
                    QFile::remove(path);
                ManifestEntry absent;
                absent.drive = *folder;
                absent.state = ManifestEntry::State::Absent;
                record(absent);
                if (stopped())
                    return false;
                continue;
            }
            ++outcome_.drives_present;
            for (const ListedFile& file : listing.files)
                planned_.append({drive, *folder, file});
        }
        return true;
    }

    void receive_all() {
        outcome_.files_listed = static_cast<int>(planned_.size());
        qint64 total = 0;
        for (const PlannedFile& file : planned_)
            total += std::max<qint64>(0, file.listed.size);
        update(ctx_.monitor, MonitorMode::kReceiveStart, 0, monitor_bytes(total), 0,
               monitor_count(planned_.size()));
        qsizetype next = 0;
        for (; next < planned_.size() && !stopped(); ++next)
            receive(planned_[next]);
        // What the stop left out is recorded too, so the record lists every listed file.
        for (; next < planned_.size(); ++next)
            record_not_reached(planned_[next]);
    }

    ManifestEntry entry_for(const PlannedFile& file) const {
        ManifestEntry entry;
        entry.drive = file.drive_folder;
        entry.device_name = file.listed.device_name;
        entry.name = printable_name(file.listed.device_name);
        entry.listed_size = file.listed.size;
        entry.listed_date = file.listed.date;
        return entry;
    }

    void record_not_reached(const PlannedFile& file) {
        ManifestEntry entry = entry_for(file);
        entry.state = ManifestEntry::State::Failed;
        ++outcome_.files_failed;
        record(entry);
    }

    void fail_file(ManifestEntry& entry, const PlannedFile& file, const QString& why) {
        entry.state = ManifestEntry::State::Failed;
        ++outcome_.files_failed;
        outcome_.failures.append(file.drive + entry.name + QStringLiteral(": ") + why);
    }

    void receive(const PlannedFile& file) {
        update(ctx_.monitor, MonitorMode::kReceiveProgress, 0, 0, 1, 0);
        ManifestEntry entry = entry_for(file);
        const QString shown = file.drive + entry.name;
        // A copy keeps its files directly in its folder, a backup in one folder per drive.
        const QString folder = request_.full_backup
                                   ? BackupLayout(request_.folder).drive(file.drive_folder)
                                   : request_.folder;
        if (request_.full_backup && !QDir().mkpath(folder)) {
            stop_local(core_text("フォルダを作れません：%1").arg(folder));
            fail_file(entry, file, outcome_.local_error);
            record(entry);
            return;
        }
        const std::optional<QString> path = stored_file_path(folder, file.listed.device_name);
        if (!path) {
            fail_file(entry, file, core_text("保存できない名前"));
            record(entry);
            return;
        }
        if (kept_from_earlier(request_.earlier, file, *path, entry)) {
            ++outcome_.files_saved;
            ++outcome_.files_kept;
            outcome_.bytes_saved += entry.received_size;
            update(ctx_.monitor, MonitorMode::kReceiveProgress, monitor_bytes(entry.received_size),
                   0, 0, 0);
            record(entry);
            return;
        }

        ctx_.bench.set_file_name_line(core_text("受信ファイル名：%1").arg(shown));
        ctx_.bench.set_response(entry.name);
        ctx_.channel.discard_input();
        const bool received = upload_file(ctx_.channel, ctx_.bench, ctx_.monitor,
                                          to_cp932(file.drive).value_or(QByteArray()),
                                          file.listed.device_name, *path);
        const Failure failure = ctx_.channel.failure();
        const QString local_error =
            !received && failure.cause == FailureCause::kFileError ? failure.text : QString();
        if (const std::optional<FileDigest> digest = file_digest(*path)) {
            entry.received_size = digest->size;
            entry.sha256 = digest->sha256;
        }
        const LinkFlags& flags = ctx_.channel.flags();
        if (!received) {
            if (!local_error.isEmpty()) {
                stop_local(local_error);
                fail_file(entry, file, local_error.section(QLatin1Char('\n'), 0, 0));
            } else if (flags.cancel_requested || flags.timed_out) {
                outcome_.end = end_from_flags(flags);
                fail_file(entry, file,
                          flags.cancel_requested ? core_text("中断") : core_text("応答なし"));
            } else {
                fail_file(entry, file, core_text("ザウルスが送りませんでした"));
            }
        } else if (entry.sha256.isEmpty()) {
            stop_local(core_text("受信したファイルを読めません：%1").arg(*path));
            fail_file(entry, file, outcome_.local_error);
        } else if (file.listed.size >= 0 && entry.received_size != file.listed.size) {
            fail_file(entry, file,
                      core_text("受信 %1 バイト、一覧では %2 バイト")
                          .arg(entry.received_size)
                          .arg(file.listed.size));
        } else {
            entry.state = ManifestEntry::State::Ok;
            ++outcome_.files_saved;
            outcome_.bytes_saved += entry.received_size;
        }
        record(entry);
    }

    void finish() {
        if (!request_.full_backup)
            return;
        if (!manifest_.finish(outcome_.complete()))
            stop_local(manifest_.error_string());
    }

    TransferContext& ctx_;
    const BackupRequest& request_;
    ManifestWriter manifest_;
    BackupOutcome outcome_;
    QList<PlannedFile> planned_;
};

} // namespace

BackupOutcome run_backup(TransferContext& ctx, const BackupRequest& request) {
    return BackupRun(ctx, request).run();
}

QList<BackupFolder> backup_folders(const QString& root) {
    QList<BackupFolder> folders;
    const QDir dir(root);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& n) { return !is_backup_stamp(n); }),
                names.end());
    // Stamps sort in time order; a second backup within one second gets "_2" and so on.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const QString a_stamp = a.left(17), b_stamp = b.left(17);
        if (a_stamp != b_stamp)
            return a_stamp > b_stamp;
        return a.mid(18).toInt() > b.mid(18).toInt();
    });
    for (const QString& name : names) {
        BackupFolder folder;
        folder.path = dir.absoluteFilePath(name);
        const std::optional<Manifest> manifest =
            read_manifest(BackupLayout(folder.path).manifest());
        folder.has_manifest = manifest.has_value();
        folder.complete = manifest && manifest->complete;
        folders.append(folder);
    }
    return folders;
}

std::optional<UnfinishedBackup> newest_unfinished_backup(const QString& root) {
    for (const BackupFolder& folder : backup_folders(root)) {
        if (folder.complete)
            return std::nullopt; // a newer complete backup supersedes older unfinished ones
        const BackupLayout layout(folder.path);
        std::optional<Manifest> manifest = read_manifest(layout.manifest());
        if (!manifest)
            manifest = read_manifest(layout.manifest_part());
        if (manifest)
            return UnfinishedBackup{folder.path, *manifest};
    }
    return std::nullopt;
}

} // namespace korinte
