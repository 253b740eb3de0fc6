/*
 * Runs the four whole-drive macros: each gathers its input from the view and the bench, hands the
 * transfer to list_drive, run_backup or run_restore, and then reports the outcome. Questions and
 * checks come before the transfer, so a refusal or a No ends the macro without one. Copy, backup
 * and restore finish through close_monitor, while the listing writes its result to the file list,
 * the response file and the details window. The response display shows the success kind only after
 * a full success.
 */
#include "backup/backup_macros.h"

#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/backup_view.h"
#include "backup/drive_listing.h"
#include "backup/macro_words.h"
#include "link/cp932.h"
#include "link/failure.h"
#include "link/serial_channel.h"
#include "pclink/bench_view.h"
#include "services/dialogs.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace korinte {

// The collaborators are held by reference and must outlive this object. Members are initialised in
// the order the class declares them: words_ needs view_, and ctx_ needs the channel, device, bench
// and monitor, so ctx_ has to stay declared after them.
BackupMacros::BackupMacros(SerialChannel& channel, DeviceOperations& device, BenchView& bench,
                           MonitorView& monitor, Dialogs& dialogs, BackupView& view, Paths paths)
    : channel_(channel), device_(device), bench_(bench), monitor_(monitor), dialogs_(dialogs),
      view_(view), words_(view.macro_words()),
      paths_(std::move(paths)), ctx_{channel_, bench_, monitor_, device_, &bench_} {}

void BackupMacros::run_macro(CommandButton button) {
    switch (button) {
    case CommandButton::kListEveryDrive:
        list_every_drive();
        break;
    case CommandButton::kCopyDrive:
        copy_drive();
        break;
    case CommandButton::kFullBackup:
        full_backup();
        break;
    case CommandButton::kFullRestore:
        full_restore();
        break;
    default: // not a macro
        break;
    }
}

QString BackupMacros::backup_root() const {
    return korinte::backup_root(paths_.app_dir);
}

QString BackupMacros::copy_root() const {
    return korinte::copy_root(paths_.app_dir);
}

void BackupMacros::close_monitor(const QString& status, const QString& message) {
    bench_.set_cancel_closing();
    bench_.show_status(status);
    dialogs_.message(message);
}

void BackupMacros::list_every_drive() {
    QStringList details;
    QList<FileListEntry> last_present;
    QByteArray last_raw;
    for (const QString& drive : view_.drive_items()) {
        const std::optional<QByteArray> wire = to_cp932(drive);
        // A drive name that code page 932 cannot express cannot be sent, so it is passed over
        // without a message.
        if (!wire)
            continue;
        const DriveListing listing = list_drive(device_, paths_.response_path, *wire);
        if (listing.state == DriveListing::State::Failed)
            return; // as the RFF command, the response display tells how far it got
        if (listing.state == DriveListing::State::Absent)
            continue;
        // Only the latest present drive is kept here, while details grows over all of them. With 3
        // files on S1, 2 on S2 and S3 absent, details ends with 5 lines and the file list with the
        // 2 of S2. A present drive without files empties both, so the list can end up empty
        // although details is not.
        last_present.clear();
        last_raw.clear();
        for (const ListedFile& file : listing.files) {
            details.append(drive + QLatin1Char(' ') + from_cp932(file.line));
            last_present.append({from_cp932(file.line), file.line});
            last_raw += file.line + "\r\n";
        }
    }
    // The file list and the response file keep the last drive that answered, as RFF leaves them.
    bench_.clear_file_list();
    if (details.isEmpty()) {
        bench_.add_not_found_line();
        bench_.show_response(BenchResponse::of(BenchResponseKind::kNotFound));
    } else {
        for (const FileListEntry& entry : last_present)
            bench_.add_file_list_line(entry);
        QFile response(paths_.response_path);
        // A short write counts as a failure, and the flush brings out errors that buffering would
        // hide until the file closes. A failure only adds a message; the listing is still shown.
        if (!response.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            response.write(last_raw) != last_raw.size() || !response.flush())
            dialogs_.message(words_.response_not_saved(response.errorString()));
        bench_.show_response(BenchResponse::of(BenchResponseKind::kListed));
    }
    // Also called with an empty list, when no drive had a file.
    view_.show_details(details);
}

void BackupMacros::copy_drive() {
    const QString drive = bench_.drive_text();
    const std::optional<QString> drive_folder = drive_folder_name(drive);
    // Both tests come before the folder is made, so a bad drive name leaves nothing on disk.
    if (!drive_folder || !to_cp932(drive)) {
        dialogs_.message(words_.bad_drive(drive));
        return;
    }
    const std::optional<QString> folder = create_copy_folder(copy_root(), *drive_folder, now_());
    if (!folder) {
        dialogs_.message(words_.folder_not_made(copy_root()));
        return;
    }
    BackupRequest request;
    request.drives = {drive};
    request.folder = *folder;
    request.full_backup = false;
    request.response_path = paths_.response_path;
    const BackupOutcome outcome = run_backup(ctx_, request);
    // The folder was made before it was known whether anything would arrive. It goes again only if
    // no file was saved and none failed, because a failed file may have left its part there.
    if (outcome.files_saved == 0 && outcome.files_failed == 0)
        QDir(*folder).removeRecursively();
    // A transfer can end normally without finding the drive; that gets its own text instead of a
    // backup summary.
    if (outcome.end == TransferEnd::Complete && outcome.drives_present == 0) {
        close_monitor(words_.no_files_on_drive(drive), words_.no_files_on_drive(drive));
        return;
    }
    if (outcome.complete())
        bench_.show_response(BenchResponse::of(BenchResponseKind::kReceived));
    close_monitor(words_.backup_status_line(outcome, BackupMacro::kCopyDrive),
                  words_.backup_message(outcome, BackupMacro::kCopyDrive));
}

void BackupMacros::full_backup() {
    BackupRequest request;
    request.drives = view_.drive_items();
    // Continuing reuses the old folder and hands its manifest over as earlier. On a No the
    // unfinished folder stays as it is and a new one is made below.
    if (const std::optional<UnfinishedBackup> unfinished = newest_unfinished_backup(backup_root());
        unfinished && view_.ask_yes_by_default(words_.continue_question(unfinished->folder),
                                               words_.backup_title())) {
        request.folder = unfinished->folder;
        request.earlier = unfinished->manifest;
        // A backup that took files from an earlier one goes on doing so.
        if (std::any_of(unfinished->manifest.entries.begin(), unfinished->manifest.entries.end(),
                        [](const ManifestEntry& e) { return !e.from_backup.isEmpty(); }))
            request.reference = newest_complete_backup(backup_root());
    } else {
        // Only what changed since the newest complete backup, when the user says so; No, the
        // default, takes every file.
        std::optional<EarlierBackup> reference = newest_complete_backup(backup_root());
        // The question is asked only when a complete backup exists to compare with; without one,
        // every file is taken.
        if (reference && dialogs_.confirm(words_.changed_only_question(reference->folder),
                                          words_.backup_title()))
            request.reference = std::move(reference);
        const std::optional<QString> folder = create_backup_folder(backup_root(), now_());
        if (!folder) {
            dialogs_.message(words_.folder_not_made(backup_root()));
            return;
        }
        request.folder = *folder;
    }
    // Read before the run: earlier is set only in the continuing branch, so its absence means that
    // the folder was made just now.
    const bool fresh_folder = !request.earlier;
    bench_.show_response(BenchResponse::of(BenchResponseKind::kBackingUp));
    const BackupOutcome outcome = run_backup(ctx_, request);
    // A new folder for which no listing arrived is given up, unless the user cancelled. A
    // continued folder is never discarded here, since it may hold files from the earlier run.
    if (fresh_folder && !outcome.listed_any && outcome.end != TransferEnd::Cancelled)
        discard_unlisted_backup(request.folder);
    if (outcome.complete())
        bench_.show_response(BenchResponse::of(BenchResponseKind::kBackedUp));
    close_monitor(words_.backup_status_line(outcome, BackupMacro::kFullBackup),
                  words_.backup_message(outcome, BackupMacro::kFullBackup));
}

void BackupMacros::full_restore() {
    QStringList candidates;
    for (const BackupFolder& folder : backup_folders(backup_root()))
        candidates.append(folder.path);
    // Closing the choice without a folder ends the macro silently.
    const std::optional<QString> chosen = view_.choose_backup_folder(backup_root(), candidates);
    if (!chosen)
        return;
    // The folder is checked in full before the user is asked or anything is sent; without a plan,
    // check tells the message why.
    const RestoreCheck check = check_backup_folder(*chosen);
    if (!check.plan) {
        dialogs_.message(words_.restore_refused(*chosen, check));
        return;
    }
    // This refers into check, which must therefore live until the restore is over.
    const RestorePlan& plan = *check.plan;
    if (plan.files.isEmpty()) {
        dialogs_.message(words_.nothing_to_restore(*chosen));
        return;
    }
    if (!dialogs_.confirm(words_.restore_question(plan), words_.restore_question_title()))
        return;
    bench_.show_response(BenchResponse::of(BenchResponseKind::kRestoring));
    const RestoreOutcome outcome = run_restore(ctx_, plan, paths_.response_path);
    // A normal end alone is not enough, since single files may have failed: 9 restored out of 10
    // planned does not show kRestored.
    if (outcome.end == TransferEnd::Complete && outcome.restored == plan.files.size())
        bench_.show_response(BenchResponse::of(BenchResponseKind::kRestored));
    close_monitor(words_.restore_status_line(outcome), words_.restore_message(outcome, *chosen));
}

} // namespace korinte
