/*
 * Checks a backup folder against its own record and sends the files that pass back to the device.
 * The folder's record is read and its rows are tested against the files on the PC, which gives a
 * plan of whole files beside lists of damaged and never received ones. A plan, whole or cut down
 * to named files, then drives the sending; once every file has had its turn, the drives are listed
 * again to compare sizes. The sending trusts the plan as it stands, so a plan should be built
 * shortly before it is used.
 */
#include "backup/device_restore.h"

#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/backup_record.h"
#include "backup/drive_listing.h"
#include "backup/manifest.h"
#include "link/cp932.h"
#include "link/monitor_view.h"
#include "link/serial_channel.h"
#include "pclink/device_names.h"
#include "pclink/device_operations.h"
#include "pclink/listed_file.h"
#include "pclink/response_lines.h"
#include "pclink/transfer_progress.h"
#include "pclink/transfer_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>

namespace korinte {

namespace {

// The byte count handed over is zero in every call made through here: these calls mark a mode
// change, a new file or the totals, not bytes moved.
void update(MonitorView& monitor, MonitorMode mode, qint32 total_bytes, qint32 count,
            qint16 total_count) {
    qint32 bytes = 0;
    monitor.update_monitor(mode, bytes, total_bytes, count, total_count);
}

// The path of a recorded file when it is a plain file inside the backup folder reached without
// any symbolic link.
std::optional<QString> plain_file_inside(const BackupLayout& layout, const QString& drive_folder,
                                         const QByteArray& device_name, DamagedFile::Cause& why) {
    // Empty when the folder does not exist; the containment test below refuses that case, since
    // otherwise every path starting with a slash would pass.
    const QString canonical_root = QFileInfo(layout.folder()).canonicalFilePath();
    // The drive folder needs its own test, because isSymLink looks at the last part of a path only
    // and would not notice a link higher up.
    if (QFileInfo(layout.drive(drive_folder)).isSymLink()) {
        why = DamagedFile::Cause::DriveFolderIsLink;
        return std::nullopt;
    }
    const std::optional<QString> path = layout.file(drive_folder, device_name);
    if (!path) {
        why = DamagedFile::Cause::OutsideFolder;
        return std::nullopt;
    }
    const QFileInfo info(*path);
    // Tested before exists(), which follows links: a link whose target is gone would otherwise be
    // reported as NotThere instead of Link.
    if (info.isSymLink()) {
        why = DamagedFile::Cause::Link;
        return std::nullopt;
    }
    if (!info.exists()) {
        why = DamagedFile::Cause::NotThere;
        return std::nullopt;
    }
    if (!info.isFile()) {
        why = DamagedFile::Cause::NotPlainFile;
        return std::nullopt;
    }
    // The slash is part of the prefix so that a sibling folder does not match: with the root
    // /b/one, the path /b/one2/X would pass a bare startsWith.
    if (canonical_root.isEmpty() ||
        !info.canonicalFilePath().startsWith(canonical_root + QLatin1Char('/'))) {
        why = DamagedFile::Cause::OutsideFolder;
        return std::nullopt;
    }
    return info.absoluteFilePath();
}

} // namespace

namespace {

constexpr qsizetype kListingBaseBytes = 8;

// The drive folder "s1" gives the prefix "S1:". The result is text for people and for matching
// names they type; comparisons between rows use the raw bytes instead.
QString shown_name(const QString& drive_folder, const QByteArray& device_name) {
    return drive_folder.toUpper() + QLatin1Char(':') + printable_device_name(device_name);
}

// The device names a saved listing of a drive holds (a line with only spaces in its base names
// no file).
QList<QByteArray> listed_names(const QString& path) {
    // A listing that is missing, a link or unopenable gives an empty list, so the caller cannot
    // tell it from a listing without files.
    QList<QByteArray> names;
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    for (const QByteArray& line : listing_lines(file.readAll())) {
        const QByteArray base = line.left(kListingBaseBytes);
        // An empty line is skipped here too, as all_of is true for an empty range.
        if (std::all_of(base.begin(), base.end(), [](char c) { return c == ' '; }))
            continue;
        names.append(parse_listing_line(line).device_name);
    }
    return names;
}

// The files the saved listings name that the record has no row for: a run stopped before them.
QStringList listed_without_row(const BackupLayout& layout, const Manifest& manifest) {
    // Keys hold the raw name bytes in hex, such as "S1:4d454d4f" for MEMO, so two names stay apart
    // even when they print alike. Rows of every state go in: failed ones are reported by
    // inventory_of and must not appear a second time.
    QSet<QString> rows;
    for (const ManifestEntry& entry : manifest.entries)
        rows.insert(entry.drive.toUpper() + QLatin1Char(':') +
                    QString::fromLatin1(entry.device_name.toHex()));
    QStringList names;
    for (const QString& drive : layout.listed_drives()) {
        for (const QByteArray& name : listed_names(layout.listing(drive))) {
            const QString key =
                drive.toUpper() + QLatin1Char(':') + QString::fromLatin1(name.toHex());
            // The first test drops names with a row and names already met; the second drops a name
            // whose printed form is already in the result.
            if (!rows.contains(key) && !names.contains(shown_name(drive, name))) {
                rows.insert(key);
                names.append(shown_name(drive, name));
            }
        }
    }
    return names;
}

// Takes off one dot at most, so "NOEXT." and "NOEXT" compare equal while "A.." still differs from
// "A".
QByteArray without_final_dot(QByteArray name) {
    if (name.endsWith('.'))
        name.chop(1);
    return name;
}

// Whether "S1:MEMO.TXT" names a file of drive "S1:", as the device compares names; a name
// without an extension may be given as listed ("NOEXT") or as sent ("NOEXT.").
bool names_file(const QString& name, const QString& drive, const QByteArray& device_name) {
    // For "s1:memo.txt" the colon is at 2, so the drive part is "S1:" and the rest "MEMO.TXT". No
    // colon (-1) or nothing before it (0) matches no file.
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon <= 0 || name.left(colon + 1).toUpper() != drive.toUpper())
        return false;
    // Only the typed name is raised to upper case; the device name is compared byte for byte. A
    // name that does not convert to CP932 matches nothing.
    const std::optional<QByteArray> wire = to_cp932(name.mid(colon + 1).toUpper());
    return wire && without_final_dot(*wire) == without_final_dot(device_name);
}

} // namespace

// Each Ok row goes through the tests in order and the first one it fails gives its cause, so a
// file is reported once per row. Without a readable manifest only record_problem is set and plan
// stays empty, which callers must test before using it.
BackupInventory inventory_of(const QString& folder) {
    BackupInventory inventory;
    const BackupLayout layout(folder);
    const BackupRecord record = read_backup_record(folder);
    if (!record.manifest) {
        inventory.record_problem = record.problem;
        return inventory;
    }
    const Manifest& manifest = *record.manifest;
    inventory.unended = record.unended;
    RestorePlan plan;
    plan.folder = folder;
    plan.complete = manifest.complete;
    QSet<QString> seen;
    for (const ManifestEntry& entry : manifest.entries) {
        if (entry.state == ManifestEntry::State::Failed) {
            ++plan.failed_rows;
            inventory.never_received.append(shown_name(entry.drive, entry.device_name));
        }
        if (entry.state != ManifestEntry::State::Ok)
            continue;
        const QString drive = entry.drive.toUpper() + QLatin1Char(':');
        const QString shown = shown_name(entry.drive, entry.device_name);
        const auto damaged = [&](DamagedFile::Cause cause, qint64 size = 0,
                                 qint64 recorded_size = 0) {
            inventory.damaged.append(
                {drive, entry.device_name, shown, cause, entry.drive, size, recorded_size});
        };
        // Comes before the name is used to build a path or a key.
        if (!is_restorable_device_name(entry.device_name)) {
            damaged(DamagedFile::Cause::NotDeviceName);
            continue;
        }
        // The device knows its drives in upper case: "s1" and "S1" are one drive.
        const QString key = drive + backup_local_name(entry.device_name); // one file, one row
        if (seen.contains(key)) {
            damaged(DamagedFile::Cause::RecordedTwice);
            continue;
        }
        // Entered before the file itself is examined, so a later row for the same file counts as
        // RecordedTwice even when the first one turns out damaged.
        seen.insert(key);
        // The starting value is never reported: plain_file_inside sets a cause on each way out
        // that returns no path.
        DamagedFile::Cause file_why = DamagedFile::Cause::NotPlainFile;
        const std::optional<QString> path =
            plain_file_inside(layout, entry.drive, entry.device_name, file_why);
        if (!path) {
            damaged(file_why);
            continue;
        }
        const std::optional<FileDigest> digest = file_digest(*path);
        if (!digest) {
            damaged(DamagedFile::Cause::Unreadable);
            continue;
        }
        // Concerns the transfer, not the file on the PC: listed as 1200 but received as 1000 is
        // damage even if the 1000 bytes are intact. A negative listed size skips the test.
        if (entry.listed_size >= 0 && entry.listed_size != entry.received_size) {
            damaged(DamagedFile::Cause::ListedSizeDiffers, entry.listed_size, entry.received_size);
            continue;
        }
        // Compared ahead of the hash so that a shortened or grown file is reported with both sizes
        // rather than as ContentDiffers.
        if (digest->size != entry.received_size) {
            damaged(DamagedFile::Cause::SizeDiffers, digest->size, entry.received_size);
            continue;
        }
        if (digest->sha256 != entry.sha256) {
            damaged(DamagedFile::Cause::ContentDiffers);
            continue;
        }
        // run_restore checks only the drives named here, so every drive with a file in the plan
        // must be in this list.
        if (!plan.drives.contains(drive))
            plan.drives.append(drive);
        plan.files.append(
            {drive, entry.device_name, from_cp932(entry.device_name), *path, digest->size});
        plan.total_bytes += digest->size;
    }
    inventory.never_received += listed_without_row(layout, manifest);
    inventory.plan = std::move(plan);
    return inventory;
}

// All or nothing: one damaged file or an unended record withholds the plan, while the damaged list
// still tells why. Files never received do not withhold it.
RestoreCheck check_backup_folder(const QString& folder) {
    RestoreCheck check;
    const BackupInventory inventory = inventory_of(folder);
    if (!inventory.plan) {
        check.record_unreadable = true;
        check.record_problem = inventory.record_problem;
        return check;
    }
    check.unended = inventory.unended;
    check.damaged = inventory.damaged;
    if (!check.unended && check.damaged.isEmpty())
        check.plan = inventory.plan;
    return check;
}

// Every name lands in one of three groups: held, refused or not held. A single name outside the
// first leaves the selection without a plan, so part of a request is never offered.
NamedSelection select_named_files(const BackupInventory& inventory, const QStringList& names) {
    NamedSelection selection;
    if (!inventory.plan)
        return selection;
    QStringList held;
    for (const QString& name : names) {
        const auto damaged = std::find_if(
            inventory.damaged.begin(), inventory.damaged.end(),
            [&](const DamagedFile& f) { return names_file(name, f.drive, f.device_name); });
        const bool whole = std::any_of(
            inventory.plan->files.begin(), inventory.plan->files.end(),
            [&](const RestoreFile& f) { return names_file(name, f.drive, f.device_name); });
        // Whole wins over damaged, because a file recorded twice is in both lists: its first row
        // in the plan, its second among the damaged.
        if (whole)
            held.append(name);
        else if (damaged != inventory.damaged.end())
            selection.refused.append({name, *damaged});
        else if (std::any_of(inventory.never_received.begin(), inventory.never_received.end(),
                             [&](const QString& shown) {
                                 // never_received holds display text only, so names are compared
                                 // as text, with and without the final dot: "S1:NOEXT." is found
                                 // by "s1:noext" as well.
                                 QString bare = shown;
                                 if (bare.endsWith(QLatin1Char('.')))
                                     bare.chop(1);
                                 return shown.compare(name, Qt::CaseInsensitive) == 0 ||
                                        bare.compare(name, Qt::CaseInsensitive) == 0;
                             }))
            selection.refused.append({name, std::nullopt});
        else
            selection.not_held.append(name);
    }
    if (!selection.refused.isEmpty() || !selection.not_held.isEmpty())
        return selection;
    // Each held name has already matched a file of this plan, so none can be missing and no list
    // is asked for.
    selection.plan = select_files(*inventory.plan, held, nullptr);
    return selection;
}

// Sends all files first and lists the drives afterwards. The results and the sent list refer to
// files by their address in plan.files, so the plan must outlive the outcome and its file list
// must not change meanwhile.
RestoreOutcome run_restore(TransferContext& ctx, const RestorePlan& plan,
                           const QString& response_path) {
    RestoreOutcome outcome;
    const qint64 started = ctx.channel.clock().monotonic_ms();
    update(ctx.monitor, MonitorMode::kSendStart, monitor_bytes(plan.total_bytes), 0,
           monitor_count(plan.files.size()));
    if (ctx.bench != nullptr)
        ctx.bench->show_panel(Panel::kMonitor);

    // Results stand at the same index as their files in the plan; failures holds these indexes. A
    // file the loop never reaches keeps NotSent.
    for (const RestoreFile& file : plan.files)
        outcome.files.append({&file, RestoredFile::State::NotSent});
    QList<const RestoreFile*> sent;
    // Declared outside the loop because the count of unreached files goes on from where it
    // stopped.
    qsizetype next = 0;
    for (; next < plan.files.size(); ++next) {
        const RestoreFile& file = plan.files[next];
        update(ctx.monitor, MonitorMode::kSendProgress, 0, 1, 0);
        ctx.progress.show_step(TransferStep::kSending, file.drive + file.name);
        const bool ok = ctx.device
                            .send_as(file.local_path, to_cp932(file.drive).value_or(QByteArray()),
                                     file.device_name) // as listed: a restorable name is upper case
                            .ok;
        const Failure failure = ctx.channel.failure();
        if (ok) {
            sent.append(&file);
            outcome.bytes_sent += file.size;
            // Acceptance by the device is not yet proof; only the listing further down turns this
            // into Restored or Mismatched.
            outcome.files[next].state = RestoredFile::State::Unchecked;
            continue;
        }
        ++outcome.failed;
        outcome.failures.append(next);
        outcome.files[next].state = RestoredFile::State::Failed;
        outcome.files[next].failure = failure.cause;
        const LinkFlags& flags = ctx.channel.flags();
        // Cancel is looked at first, so a run with both flags set ends as Cancelled.
        if (flags.cancel_requested || flags.timed_out) {
            outcome.end = flags.cancel_requested ? TransferEnd::Cancelled : TransferEnd::NoAnswer;
            break;
        }
        // A PC file or port failure ends the run. With any other cause, such as a refusal of this
        // one file, the loop goes on to the next.
        if (failure.cause == FailureCause::kFileError ||
            failure.cause == FailureCause::kPortFailed) {
            outcome.end = TransferEnd::LocalError;
            outcome.local_failure = failure;
            break;
        }
    }
    // Steps past the file that stopped the run, which is already counted. With five files and a
    // stop at index 2, indexes 3 and 4 are added, giving three failures if the first two went
    // through. After a full run there is nothing left to add.
    for (++next; next < plan.files.size(); ++next) {
        ++outcome.failed;
        outcome.failures.append(next);
    }
    if (outcome.end == TransferEnd::Complete)
        update(ctx.monitor, MonitorMode::kSendEnd, 0, 0, 0);

    // Each file sent must now be in its drive's listing with its size.
    if (!sent.isEmpty() && outcome.end == TransferEnd::Complete) {
        // If this fails, the loop over the drives ends at once and all sent files stay Unchecked.
        if (!ctx.channel.init_port(0)) {
            outcome.end = TransferEnd::LocalError;
            outcome.local_failure.cause = FailureCause::kPortFailed;
        }
    }
    for (const QString& drive : plan.drives) {
        if (outcome.end != TransferEnd::Complete)
            break;
        QList<const RestoreFile*> of_drive;
        for (const RestoreFile* file : sent)
            if (file->drive == drive)
                of_drive.append(file);
        if (of_drive.isEmpty())
            continue;
        ctx.progress.show_step(TransferStep::kListing, drive);
        // Bytes still waiting from before would otherwise be read as part of the listing.
        ctx.channel.discard_input();
        const DriveListing listing =
            list_drive(ctx.device, response_path, to_cp932(drive).value_or(QByteArray()));
        if (listing.state == DriveListing::State::Failed) {
            const LinkFlags& flags = ctx.channel.flags();
            // A refusal counts only when the link did not time out; every remaining failure is
            // reported as NoAnswer.
            if (flags.cancel_requested)
                outcome.end = TransferEnd::Cancelled;
            else if (!flags.timed_out && listing.failure.cause == FailureCause::kRefused)
                outcome.end = TransferEnd::Refused; // the device's answer, not its silence
            else
                outcome.end = TransferEnd::NoAnswer;
            break;
        }
        for (const RestoreFile* file : of_drive) {
            // Stays kNotListed when the name is absent, so a drive that answers with no files
            // makes all its sent files Mismatched. A file sent with 1200 bytes and listed with
            // 1024 is Mismatched with listed_size 1024.
            qint64 listed = RestoredFile::kNotListed;
            for (const ListedFile& l : listing.files)
                if (l.device_name == file->device_name)
                    listed = l.size;
            // Valid only because the pointer leads into the plan's own array; a pointer to a copy
            // of the file would give a meaningless index.
            const qsizetype index = file - plan.files.data();
            RestoredFile& result = outcome.files[index];
            if (listed == file->size) {
                ++outcome.restored;
                result.state = RestoredFile::State::Restored;
                continue;
            }
            ++outcome.mismatched;
            result.state = RestoredFile::State::Mismatched;
            result.listed_size = listed;
            outcome.failures.append(index);
        }
    }
    // Files sent whose drive could not be listed again are neither confirmed nor refused.
    outcome.unchecked = static_cast<int>(sent.size()) - outcome.restored - outcome.mismatched;
    outcome.elapsed_ms = ctx.channel.clock().monotonic_ms() - started;
    return outcome;
}

// The chosen files follow the order of names, not that of the plan. One unknown name makes the
// whole result empty, but all names are still gone through so that missing receives the full list.
std::optional<RestorePlan> select_files(const RestorePlan& plan, const QStringList& names,
                                        QStringList* missing) {
    // Copied to keep the folder and the complete flag; everything that depends on the choice of
    // files is cleared and built again.
    RestorePlan chosen = plan;
    chosen.files.clear();
    chosen.drives.clear();
    chosen.total_bytes = 0;
    chosen.failed_rows = 0;
    QStringList not_held;
    for (const QString& name : names) {
        const RestoreFile* found = nullptr;
        for (const RestoreFile& file : plan.files)
            if (names_file(name, file.drive, file.device_name))
                found = &file;
        if (!found) {
            not_held.append(name);
            continue;
        }
        // Two spellings can mean one file, such as "S1:NOEXT" and "s1:noext."; it is sent and
        // counted in total_bytes once.
        const bool named_twice =
            std::any_of(chosen.files.begin(), chosen.files.end(), [&](const RestoreFile& f) {
                return f.drive == found->drive && f.device_name == found->device_name;
            });
        if (named_twice)
            continue;
        chosen.files.append(*found);
        chosen.total_bytes += found->size;
        if (!chosen.drives.contains(found->drive))
            chosen.drives.append(found->drive);
    }
    // Written on success too, then as an empty list, so nothing from an earlier call remains in
    // it.
    if (missing)
        *missing = not_held;
    if (!not_held.isEmpty())
        return std::nullopt;
    return chosen;
}

QString restored_state_name(RestoredFile::State state) {
    switch (state) {
    case RestoredFile::State::Restored:
        return QStringLiteral("ok");
    case RestoredFile::State::Failed:
        return QStringLiteral("failed");
    case RestoredFile::State::Mismatched:
        return QStringLiteral("mismatched");
    case RestoredFile::State::Unchecked:
        return QStringLiteral("unchecked");
    // Leaves the switch for the final return, which also covers a value outside the enumeration.
    // There is no default label, so a compiler can warn when a new state is not handled.
    case RestoredFile::State::NotSent:
        break;
    }
    return QStringLiteral("not-sent");
}

} // namespace korinte
