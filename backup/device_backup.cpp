#include "backup/device_backup.h"

#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/backup_record.h"
#include "backup/drive_listing.h"
#include "backup/unchanged_rule.h"
#include "files/file_links.h"
#include "files/staged_file.h"
#include "link/cp932.h"
#include "link/monitor_view.h"
#include "link/serial_channel.h"
#include "pclink/checked_fetch.h"
#include "pclink/device_names.h"
#include "pclink/device_operations.h"
#include "pclink/listed_file.h"
#include "pclink/transfer_progress.h"
#include "pclink/transfer_view.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <limits>

namespace korinte {

namespace {

// Kept from the listing until the file's turn comes. The spelling with the colon goes to the
// device and into messages, the folder name into paths and manifest rows.
struct PlannedFile {
    QString drive;        // "S1:"
    QString drive_folder; // "S1"
    ListedFile listed;
};

void update(MonitorView& monitor, MonitorMode mode, qint32 bytes, qint32 total_bytes, qint32 count,
            qint16 total_count) {
    monitor.update_monitor(mode, bytes, total_bytes, count, total_count);
}

// A cancel outranks a time-out when both flags stand; anything else counts as no answer.
TransferEnd end_from_flags(const LinkFlags& flags) {
    if (flags.cancel_requested)
        return TransferEnd::Cancelled;
    return TransferEnd::NoAnswer;
}

// How a failed listing ends the operation: a refusal is the device's own answer, not silence.
TransferEnd end_of_listing(const LinkFlags& flags, const Failure& failure) {
    if (!flags.cancel_requested && !flags.timed_out && failure.cause == FailureCause::kRefused)
        return TransferEnd::Refused;
    return end_from_flags(flags);
}

// The row a manifest holds for a file, when it holds one.
const ManifestEntry* row_for(const Manifest& manifest, const PlannedFile& file) {
    // Compares the device's raw bytes, not the printable name. The pointer is valid as long as the
    // manifest it came from.
    for (const ManifestEntry& e : manifest.entries)
        if (e.drive == file.drive_folder && e.device_name == file.listed.device_name)
            return &e;
    return nullptr;
}

// Whether the file at path holds what row recorded.
bool matches_row(const QString& path, const ManifestEntry& row) {
    // A file that cannot be read has no digest and therefore does not match.
    const std::optional<FileDigest> digest = file_digest(path);
    return digest && digest->size == row.received_size && digest->sha256 == row.sha256;
}

// Puts the file at from under the name to, a hard link where the file system allows it, else a
// copy; to is then checked against row.
bool link_or_copy_checked(const QString& from, const QString& to, const ManifestEntry& row) {
    if (!link_or_copy(from, to))
        return false;
    if (matches_row(to, row))
        return true;
    QFile::remove(to);
    return false;
}

// Gives a received file the device's date as its modification time.
void set_device_date(const QString& path, const QString& listed_date) {
    const std::optional<QDateTime> at = listed_date_time(listed_date);
    if (!at)
        return;
    const QDateTime on_pc = listed_date_on_this_pc(*at);
    QFile file(path);
    if (on_pc.isValid() && file.open(QIODevice::ReadOnly))
        file.setFileTime(on_pc, QFileDevice::FileModificationTime);
}

class BackupRun {
public:
    BackupRun(TransferContext& ctx, const BackupRequest& request)
        : ctx_(ctx), request_(request), manifest_(request.folder) {
        outcome_.folder = request.folder;
        // Computed once here because unchanged_since() needs the date for each file; without an
        // earlier run or a reference it stays empty.
        if (request_.earlier)
            newest_earlier_ = newest_listed_date(*request_.earlier);
        if (request_.reference)
            newest_reference_ = newest_listed_date(request_.reference->manifest);
    }

    BackupOutcome run() {
        const qint64 started = ctx_.channel.clock().monotonic_ms();
        if (request_.full_backup && !manifest_.open()) {
            outcome_.end = TransferEnd::LocalError;
            outcome_.stopped_by = record_failed();
            return outcome_;
        }
        // From here the part file is this folder's record: the ended record of the run being
        // continued would otherwise be read in its place if this run is stopped too.
        if (request_.full_backup && request_.earlier)
            QFile::remove(BackupLayout(request_.folder).manifest());
        if (ctx_.bench != nullptr)
            ctx_.bench->show_panel(Panel::kMonitor);
        if (list_all()) {
            if (request_.full_backup && request_.earlier)
                leave_only_what_is_listed();
            receive_all();
        } else if (request_.full_backup && request_.earlier) {
            keep_earlier_record();
        }
        finish();
        outcome_.elapsed_ms = ctx_.channel.clock().monotonic_ms() - started;
        return outcome_;
    }

private:
    bool stopped() const { return outcome_.end != TransferEnd::Complete; }

    BackupCause record_failed() const {
        BackupCause cause;
        cause.kind = BackupCause::Kind::kRecord;
        cause.system_error = manifest_.error_string();
        return cause;
    }

    static BackupCause cause_of(BackupCause::Kind kind, const QString& path = {}) {
        BackupCause cause;
        cause.kind = kind;
        cause.path = path;
        return cause;
    }

    void stop_local(const BackupCause& why) {
        outcome_.end = TransferEnd::LocalError;
        if (outcome_.stopped_by.kind == BackupCause::Kind::kNone)
            outcome_.stopped_by = why;
    }

    void record(const ManifestEntry& entry, const BackupCause& cause = {}) {
        if (!entry.device_name.isEmpty())
            outcome_.files.append({entry, cause});
        if (request_.full_backup && !manifest_.add(entry))
            stop_local(record_failed());
    }

    // Each listing and each file begins its own failure record, so its failure is judged by its
    // own cause, not by an earlier drive's "not found". A cancel or a time-out still standing
    // stops the run instead.
    bool begin_operation() {
        const LinkFlags& flags = ctx_.channel.flags();
        if (flags.cancel_requested || flags.timed_out) {
            outcome_.end = end_from_flags(flags);
            return false;
        }
        ctx_.channel.start_failure_record();
        return true;
    }

    // Without a full backup the drives share one response path; each listing's files are in
    // planned_ before the next drive is asked.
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
            if (!begin_operation())
                return false;
            ctx_.progress.show_step(TransferStep::kListing, drive);
            ctx_.channel.discard_input();
            const QString path = listing_path(*folder);
            const DriveListing listing = list_drive(ctx_.device, path, *wire);
            if (listing.state == DriveListing::State::Failed) {
                if (listing.failure.cause == FailureCause::kFileError) {
                    BackupCause cause = cause_of(BackupCause::Kind::kPcFile);
                    cause.failure = listing.failure;
                    stop_local(cause);
                } else {
                    outcome_.end = end_of_listing(ctx_.channel.flags(), listing.failure);
                }
                outcome_.failures.append({drive, QString(), {}});
                return false;
            }
            outcome_.listed_any = true;
            if (listing.state == DriveListing::State::Absent) {
                absent_drives_.insert(*folder);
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

    // A continued run that stops before it has listed every drive has received nothing, but its
    // record has already replaced the earlier run's: the rows of that run's files still whole in
    // the folder go into it, or they would be lost with it and the files never restored.
    void keep_earlier_record() {
        const BackupLayout layout(request_.folder);
        for (const ManifestEntry& row : request_.earlier->entries) {
            if (row.state != ManifestEntry::State::Ok || row.device_name.isEmpty() ||
                absent_drives_.contains(row.drive))
                continue;
            const std::optional<QString> path =
                stored_file_path(layout.drive(row.drive), row.device_name);
            if (!path || QFileInfo(*path).isSymLink() || !matches_row(*path, row))
                continue;
            if (!manifest_.add(row)) {
                stop_local(record_failed());
                return;
            }
        }
    }

    // A continued backup fills the folder an earlier run left: what the device no longer holds
    // goes, so the folder ends as a copy of the device as it is now. Only what a run makes is
    // removed (files and part files in a drive's folder, a drive's folder, a drive's listing);
    // no link is followed, and anything else stays for verify to name.
    void leave_only_what_is_listed() {
        const BackupLayout layout(request_.folder);
        QHash<QString, QSet<QString>> listed_names;
        for (const PlannedFile& file : planned_) {
            const QString name = backup_local_name(file.listed.device_name);
            listed_names[file.drive_folder].insert(name);
            listed_names[file.drive_folder].insert(part_name_for(file.listed.device_name));
        }
        QSet<QString> listed_drives;
        for (const QString& drive : request_.drives)
            if (const std::optional<QString> folder = drive_folder_name(drive))
                listed_drives.insert(*folder);
        for (const ManifestEntry& row : request_.earlier->entries) {
            const QString drive = row.drive;
            if (!listed_drives.contains(drive))
                QFile::remove(layout.listing(drive));
            if (listed_names.contains(drive) || QFileInfo(layout.drive(drive)).isSymLink())
                continue;
            remove_drive_folder(layout.drive(drive));
        }
        for (auto it = listed_names.constBegin(); it != listed_names.constEnd(); ++it)
            remove_unlisted_files(layout.drive(it.key()), it.value());
    }

    static void remove_unlisted_files(const QString& folder, const QSet<QString>& keep) {
        if (QFileInfo(folder).isSymLink())
            return;
        for (const QFileInfo& info : QDir(folder).entryInfoList(
                 QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (info.isDir() && !info.isSymLink())
                continue; // no run makes a folder inside a drive's folder
            if (!keep.contains(info.fileName()))
                QFile::remove(info.absoluteFilePath()); // a link itself, never its target
        }
    }

    // The folder of a drive the device no longer lists: its files go, and it goes when that
    // leaves it empty.
    static void remove_drive_folder(const QString& folder) {
        remove_unlisted_files(folder, {});
        QDir().rmdir(folder);
    }

    void receive_all() {
        outcome_.files_listed = static_cast<int>(planned_.size());
        qint64 total = 0;
        // A negative size adds nothing: 100, -1 and 50 give 150. The sum is 64 bits wide and goes
        // through monitor_bytes() because the monitor takes 32.
        for (const PlannedFile& file : planned_)
            total += std::max<qint64>(0, file.listed.size);
        update(ctx_.monitor, MonitorMode::kReceiveStart, 0, monitor_bytes(total), 0,
               monitor_count(planned_.size()));
        // Shared by both loops. If the third of five files stops the run, receive() has recorded
        // that one itself, next is 3, and the second loop records the last two.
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
        entry.name = manifest_name(file.listed.device_name);
        entry.listed_size = file.listed.size;
        entry.listed_date = file.listed.date;
        return entry;
    }

    void record_not_reached(const PlannedFile& file) {
        ManifestEntry entry = entry_for(file);
        entry.state = ManifestEntry::State::Failed;
        ++outcome_.files_failed;
        record(entry, cause_of(BackupCause::Kind::kNotReached));
    }

    void fail_file(ManifestEntry& entry, const PlannedFile& file, const BackupCause& why) {
        entry.state = ManifestEntry::State::Failed;
        ++outcome_.files_failed;
        outcome_.failures.append({file.drive, entry.name, why});
        cause_ = why;
    }

    static BackupCause device_failed(const Failure& failure) {
        BackupCause cause = cause_of(BackupCause::Kind::kDevice);
        cause.failure = failure;
        return cause;
    }

    // A file received from the device has shown its bytes on the monitor as they came; one taken
    // from a copy on the PC shows them now.
    void count_saved(const ManifestEntry& entry, bool from_pc_copy) {
        ++outcome_.files_saved;
        outcome_.bytes_saved += entry.received_size;
        if (from_pc_copy)
            update(ctx_.monitor, MonitorMode::kReceiveProgress, monitor_bytes(entry.received_size),
                   0, 0, 0);
    }

    // The earlier run's copy of a file in this folder, when the file is unchanged since and the
    // copy still whole.
    bool kept_from_earlier(const PlannedFile& file, const QString& path, ManifestEntry& entry) {
        // The tests run from cheap to costly, with hashing the file last. On false, entry is
        // untouched and the next source can be tried.
        if (!request_.earlier)
            return false;
        const ManifestEntry* row = row_for(*request_.earlier, file);
        if (!row || row->state != ManifestEntry::State::Ok ||
            !unchanged_since(file.listed, *row, newest_earlier_) || !matches_row(path, *row))
            return false;
        // Takes over the whole row, so a from_backup noted in the earlier run is kept.
        entry = *row;
        return true;
    }

    // The reference backup's copy of a file, when the file is unchanged since and that copy still
    // holds what its manifest recorded.
    bool taken_from_reference(const PlannedFile& file, const QString& path, ManifestEntry& entry) {
        if (!request_.reference)
            return false;
        const ManifestEntry* row = row_for(request_.reference->manifest, file);
        if (!row || row->state != ManifestEntry::State::Ok ||
            !unchanged_since(file.listed, *row, newest_reference_))
            return false;
        const std::optional<QString> from = BackupLayout(request_.reference->folder)
                                                .file(file.drive_folder, file.listed.device_name);
        if (!from || QFileInfo(*from).isSymLink() || !matches_row(*from, *row) ||
            !link_or_copy_checked(*from, path, *row))
            return false;
        set_device_date(path, file.listed.date); // a copy does not keep the file's date
        entry = *row;
        entry.from_backup = request_.reference->stamp;
        return true;
    }

    // What a failed fetch leaves: nothing under the file's own name, and what arrived, if
    // anything, beside it as its part file, named in the manifest.
    void leave_part(const QString& path, const CheckedFetch& fetched, ManifestEntry& entry) {
        QFile::remove(path);
        if (fetched.leftover.leftover == StagedFile::Leftover::kKeptAsPart)
            entry.part_name = part_name_for(entry.device_name);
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
            stop_local(cause_of(BackupCause::Kind::kFolderNotMade, folder));
            fail_file(entry, file, outcome_.stopped_by);
            record(entry, cause_);
            return;
        }
        const std::optional<QString> path = stored_file_path(folder, file.listed.device_name);
        if (!path) {
            fail_file(entry, file, cause_of(BackupCause::Kind::kUnstorableName));
            record(entry, cause_);
            return;
        }
        if (kept_from_earlier(file, *path, entry)) {
            ++outcome_.files_kept;
            count_saved(entry, true);
            record(entry);
            return;
        }
        if (taken_from_reference(file, *path, entry)) {
            ++outcome_.files_taken;
            count_saved(entry, true);
            record(entry);
            return;
        }
        if (!begin_operation()) {
            fail_file(entry, file, device_failed(Failure::of(ctx_.channel.failure().cause)));
            record(entry, cause_);
            return;
        }

        // The file arrives as its part file, which a run that is stopped leaves for the next.
        StagedFile staged(*path, StagedFile::Staging::kPartFile);
        staged.prepare();
        ctx_.progress.show_step(TransferStep::kReceiving, shown);
        if (ctx_.bench != nullptr)
            ctx_.bench->show_response(BenchResponse::file_name(entry.name));
        ctx_.channel.discard_input();
        const CheckedFetch fetched =
            fetch_checked(ctx_.device, to_cp932(file.drive).value_or(QByteArray()),
                          file.listed.device_name, file.listed, staged, true);
        if (fetched.digest) {
            entry.received_size = fetched.digest->size;
            entry.sha256 = fetched.digest->sha256;
        }
        switch (fetched.end) {
        case CheckedFetch::End::kNotFetched:
            if (fetched.failure.cause == FailureCause::kFileError) {
                BackupCause cause = cause_of(BackupCause::Kind::kPcFile);
                cause.failure = fetched.failure;
                stop_local(cause);
                fail_file(entry, file, cause);
            } else {
                if (fetched.failure.cause == FailureCause::kCancelled ||
                    fetched.failure.cause == FailureCause::kTimedOut)
                    outcome_.end = end_from_flags(ctx_.channel.flags());
                fail_file(entry, file, device_failed(Failure::of(fetched.failure.cause)));
            }
            break;
        case CheckedFetch::End::kUnreadable:
            stop_local(cause_of(BackupCause::Kind::kUnreadable, staged.part_path()));
            fail_file(entry, file, outcome_.stopped_by);
            break;
        case CheckedFetch::End::kSizeDiffers: {
            BackupCause cause = cause_of(BackupCause::Kind::kSizeDiffers);
            cause.received = entry.received_size;
            cause.listed = file.listed.size;
            fail_file(entry, file, cause);
            break;
        }
        case CheckedFetch::End::kNotPutInPlace: {
            BackupCause cause = cause_of(BackupCause::Kind::kNotRenamed, *path);
            cause.system_error = fetched.error;
            stop_local(cause);
            fail_file(entry, file, outcome_.stopped_by);
            break;
        }
        case CheckedFetch::End::kWhole:
            entry.state = ManifestEntry::State::Ok;
            count_saved(entry, false);
            break;
        }
        if (entry.state != ManifestEntry::State::Ok)
            leave_part(*path, fetched, entry);
        record(entry, entry.state == ManifestEntry::State::Ok ? BackupCause() : cause_);
    }

    void finish() {
        if (!request_.full_backup)
            return;
        if (!manifest_.finish(outcome_.complete()))
            stop_local(record_failed());
    }

    TransferContext& ctx_;
    const BackupRequest& request_;
    ManifestWriter manifest_;
    BackupOutcome outcome_;
    QList<PlannedFile> planned_;
    QSet<QString> absent_drives_; // the drives this run found the device without
    std::optional<QDateTime> newest_earlier_;
    std::optional<QDateTime> newest_reference_;
    BackupCause cause_; // the last failed file's cause
};

} // namespace

BackupOutcome run_backup(TransferContext& ctx, const BackupRequest& request) {
    return BackupRun(ctx, request).run();
}

void discard_unlisted_backup(const QString& folder) {
    const BackupLayout layout(folder);
    QFile::remove(layout.manifest());
    QFile::remove(layout.manifest_part());
    for (const QString& drive : layout.listed_drives())
        QFile::remove(layout.listing(drive));
    QDir().rmdir(folder);
}

QList<BackupFolder> backup_folders(const QString& root) {
    QList<BackupFolder> folders;
    const QDir dir(root);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& n) { return !is_backup_stamp(n); }),
                names.end());
    // By the moment each stamp names, so a change of the clocks cannot reorder them; a second
    // backup within one second gets "_2" and so on.
    std::sort(names.begin(), names.end(), made_later);
    for (const QString& name : names) {
        BackupFolder folder;
        folder.path = dir.absoluteFilePath(name);
        const BackupRecord record = read_backup_record(folder.path);
        folder.has_manifest = record.manifest.has_value();
        folder.complete = record.manifest && record.manifest->complete;
        folders.append(folder);
    }
    return folders;
}

std::optional<UnfinishedBackup> newest_unfinished_backup(const QString& root) {
    for (const BackupFolder& folder : backup_folders(root)) {
        if (folder.complete)
            return std::nullopt; // a newer complete backup supersedes older unfinished ones
        if (std::optional<Manifest> manifest = read_backup_record(folder.path).manifest)
            return UnfinishedBackup{folder.path, *manifest};
    }
    return std::nullopt;
}

std::optional<EarlierBackup> newest_complete_backup(const QString& root) {
    for (const BackupFolder& folder : backup_folders(root)) {
        if (!folder.complete)
            continue;
        if (std::optional<Manifest> manifest = read_backup_record(folder.path).manifest)
            return EarlierBackup{folder.path, QFileInfo(folder.path).fileName(), *manifest};
    }
    return std::nullopt;
}

} // namespace korinte
