// Backup and restore.
#include "cli/cli_program.h"
#include "pclink/device_operations.h"

#include "backup/backup_layout.h"
#include "backup/device_backup.h"
#include "backup/device_restore.h"
#include "cli/backup_words.h"
#include "cli/cli_text.h"
#include "pclink/listed_file.h"
#include "session/selection_lists.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>

namespace korinte::cli {

namespace {

// Both commands settle everything they can on the PC, open the link, hand a prepared request or
// plan to the transfer, and then report from the outcome it returns. Failures are told line by
// line, the result is printed as text or JSON whichever way the transfer ended, and the ending is
// turned into the exit code last. A backup prepares a folder, new or continued, before the device
// is reached; a restore needs a plan of files, the right options and a yes before anything is
// sent.
QString json_text(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// A cause in JSON: null when there is none, as in every other command's output.
QJsonValue cause_json(const QString& cause) {
    return cause.isEmpty() ? QJsonValue() : QJsonValue(cause);
}

// The keys from and part are left out when the entry has no value for them, while cause is kept as
// null. A script has to test the first two for presence and the last for null.
QJsonObject backed_up_json(const BackedUpFile& file) {
    const ManifestEntry& e = file.entry;
    QJsonObject object{{QStringLiteral("drive"), e.drive + QLatin1Char(':')},
                       {QStringLiteral("name"), e.name},
                       {QStringLiteral("name_hex"), QString::fromLatin1(e.device_name.toHex())},
                       {QStringLiteral("size"), e.listed_size},
                       {QStringLiteral("received_size"), e.received_size},
                       {QStringLiteral("date"), listed_date_iso(e.listed_date)},
                       {QStringLiteral("state"), state_name(e.state)},
                       {QStringLiteral("cause"), cause_json(backup_cause_text(file.cause))}};
    if (!e.from_backup.isEmpty())
        object.insert(QStringLiteral("from"), e.from_backup);
    if (!e.part_name.isEmpty())
        object.insert(QStringLiteral("part"), e.part_name);
    return object;
}

QJsonObject restored_json(const RestoredFile& file) {
    return {{QStringLiteral("drive"), file.file->drive},
            {QStringLiteral("name"), file.file->name},
            {QStringLiteral("name_hex"), QString::fromLatin1(file.file->device_name.toHex())},
            {QStringLiteral("size"), file.file->size},
            {QStringLiteral("state"), restored_state_name(file.state)},
            {QStringLiteral("cause"), cause_json(restored_cause_text(file))}};
}

} // namespace

// How a backup or a restore ended, as the exit code and the message that goes with it.
ExitCode CliProgram::transfer_end(TransferEnd end, const QString& local_error, int failed) {
    // An ending other than Complete sets the code whatever the count of failures says. For a
    // complete transfer the count decides: 0 gives Done, 3 gives Refused.
    switch (end) {
    case TransferEnd::Cancelled:
        return failure(QString::fromLatin1(request_.command.toLatin1()));
    case TransferEnd::NoAnswer:
        return no_answer(request_.command);
    case TransferEnd::Refused:
        error(tr("%1: the device refused the request").arg(request_.command),
              tr("the device refused the request"));
        return ExitCode::Refused;
    case TransferEnd::LocalError:
        error(request_.command + QStringLiteral(": ") + one_line(local_error),
              one_line(local_error));
        return ExitCode::PcFileError;
    case TransferEnd::Complete:
        break;
    }
    return failed > 0 ? ExitCode::Refused : ExitCode::Done;
}

// The folder is settled before the link is opened, so a new one may have to be thrown away at two
// points: when the link does not open, and when the device listed nothing. A continued folder is
// never discarded here, as it holds earlier work.
ExitCode CliProgram::backup() {
    const QString root = request_.output.isEmpty() ? backup_root(session_->paths().app_dir)
                                                   : QDir(request_.output).absolutePath();
    BackupRequest backup_request;
    backup_request.drives = drive_entries();
    backup_request.full_backup = true;
    std::optional<UnfinishedBackup> unfinished;
    // Without --resume an unfinished backup is not looked for; with it and none found, a new
    // folder is made as usual.
    if (request_.resume)
        unfinished = newest_unfinished_backup(root);
    if (unfinished) {
        tell(tr("continuing the unfinished backup %1").arg(unfinished->folder));
        backup_request.folder = unfinished->folder;
        backup_request.earlier = unfinished->manifest;
    } else {
        const std::optional<QString> folder =
            create_backup_folder(root, QDateTime::currentDateTimeUtc());
        if (!folder) {
            error(tr("cannot create a backup folder in %1").arg(root));
            return ExitCode::PcFileError;
        }
        backup_request.folder = *folder;
    }
    // A continued backup that took files from an earlier one goes on doing so.
    const bool took_from_earlier =
        unfinished &&
        std::any_of(unfinished->manifest.entries.begin(), unfinished->manifest.entries.end(),
                    [](const ManifestEntry& e) { return !e.from_backup.isEmpty(); });
    // One entry with from_backup set is enough to look for a reference, even when --changed is not
    // given this time. The reference is the newest complete backup of now, which need not be the
    // one that entry came from.
    if (request_.changed || took_from_earlier) {
        backup_request.reference = newest_complete_backup(root);
        if (backup_request.reference)
            tell(tr("taking the files unchanged since %1 from it")
                     .arg(backup_request.reference->folder));
        else
            tell(tr("no complete backup in %1 yet: every file is fetched").arg(root));
    }
    // A backup the device never answered leaves no dated folder for prune to puzzle over.
    // (An interrupted one keeps its record of having been stopped.)
    if (const ExitCode code = open_link(); code != ExitCode::Done) {
        if (!unfinished && code != ExitCode::Interrupted)
            discard_unlisted_backup(backup_request.folder);
        return code;
    }
    TransferContext ctx{session_->channel(), views_, progress_, session_->device()};
    const BackupOutcome outcome = run_backup(ctx, backup_request);
    // A new folder for which nothing was listed is removed unless the run was cancelled: NoAnswer
    // before the first listing removes it, Cancelled at the same point keeps it.
    const bool discarded =
        !unfinished && !outcome.listed_any && outcome.end != TransferEnd::Cancelled;
    if (discarded)
        discard_unlisted_backup(backup_request.folder);
    // An empty name stands for a discarded folder: JSON then has an empty folder value, and text
    // mode prints no path that a script might go on to open.
    const QString kept_folder = discarded ? QString() : outcome.folder;
    progress_.finish_line();
    for (const QString& line : backup_failure_lines(outcome))
        error(line);
    tell(tr("%1 of %2 files saved (%3 kept from before, %4 taken from the earlier backup), %5 "
            "failed, %6, on %7")
             .arg(outcome.files_saved)
             .arg(outcome.files_listed)
             .arg(outcome.files_kept)
             .arg(outcome.files_taken)
             .arg(outcome.files_failed)
             .arg(bytes_text(outcome.bytes_saved), drives_text(outcome.drives_present)));
    if (request_.json) {
        QJsonArray files;
        for (const BackedUpFile& file : outcome.files)
            files.append(backed_up_json(file));
        result(json_text({{QStringLiteral("folder"), kept_folder},
                          {QStringLiteral("complete"), outcome.complete()},
                          {QStringLiteral("files"), files}}));
    } else if (!kept_folder.isEmpty()) {
        result(kept_folder + QLatin1Char('\n'));
    }
    // The ending is judged after the results are printed, so a run that was cut short still names
    // the folder that holds its files.
    return transfer_end(outcome.end, backup_stop_text(outcome.stopped_by), outcome.files_failed);
}

// One plan runs through the whole method: it comes from the inventory, a choice of names replaces
// it, and the checks, the question and the transfer all read it. The device is not contacted until
// the question is answered with yes.
ExitCode CliProgram::restore() {
    const QString folder = QDir(request_.arguments.value(0)).absolutePath();
    const BackupInventory inventory = inventory_of(folder);
    if (!inventory.plan) {
        const QString why = unreadable_record_text(inventory.record_problem);
        error(tr("%1 cannot be restored; nothing was sent").arg(folder), why);
        error(why);
        return ExitCode::PcFileError;
    }
    RestorePlan plan = *inventory.plan;
    QStringList left_out; // files of a whole restore that are not sent, with why
    // The first argument is the folder and the rest are file names. With names given, the checks
    // for damage and completeness in the other branch do not apply, and nothing is put into
    // left_out.
    if (const QStringList names = request_.arguments.mid(1); !names.isEmpty()) {
        // Only the named files are judged: the rest of the backup may be in any state.
        const NamedSelection chosen = select_named_files(inventory, names);
        for (const QString& name : chosen.not_held)
            error(tr("%1 is not a file this backup holds; nothing was sent").arg(name),
                  tr("not in the backup"));
        if (!chosen.not_held.isEmpty())
            return ExitCode::Usage;
        for (const RefusedName& refused : chosen.refused)
            error(tr("%1; nothing was sent").arg(refused_line(refused)));
        // It is the missing plan that ends the command, not the refused names by themselves.
        if (!chosen.plan)
            return ExitCode::PcFileError;
        plan = *chosen.plan;
    } else {
        // In a whole restore one damaged file stops everything unless --skip-damaged is given, so
        // files are not left out without the user having agreed to it.
        if (!inventory.damaged.isEmpty() && !request_.skip_damaged) {
            error(tr("%1 cannot be restored; nothing was sent").arg(folder));
            for (const DamagedFile& file : inventory.damaged)
                error(tr("damaged: %1: %2").arg(file.shown, damage_text(file)));
            error(tr("give --skip-damaged to restore the %1 files that verify and leave these out")
                      .arg(plan.files.size()));
            return ExitCode::PcFileError;
        }
        // An empty plan passes this check so that the ones below can give the reason; advice to
        // use --unfinished would not help when there is no file to send.
        if (!plan.complete && !request_.unfinished && !plan.files.isEmpty()) {
            error(tr("%1 is an unfinished backup: it holds %2 files whole; give --unfinished to "
                     "restore them; nothing was sent")
                      .arg(folder)
                      .arg(plan.files.size()));
            return ExitCode::Refused;
        }
        // These lines are just collected here. They are printed when no file can be sent or after
        // the transfer, and their number goes into the failure count.
        for (const DamagedFile& file : inventory.damaged)
            left_out.append(tr("left out, damaged: %1: %2").arg(file.shown, damage_text(file)));
        for (const QString& name : inventory.never_received)
            left_out.append(tr("left out, never received whole: %1").arg(name));
    }
    // The three checks for an empty plan depend on this order, from a known cause down to none. No
    // files with 2 failed rows ends as Refused, no files with 1 damaged one left out also as
    // Refused, and a backup that had nothing to offer or to miss ends as Done.
    if (plan.files.isEmpty() && plan.failed_rows > 0) {
        error(tr("%1 holds only files whose backup failed: nothing can be restored").arg(folder));
        return ExitCode::Refused;
    }
    if (plan.files.isEmpty() && !left_out.isEmpty()) {
        for (const QString& line : left_out)
            error(line);
        error(tr("%1 holds no file that verifies: nothing was sent").arg(folder));
        return ExitCode::Refused;
    }
    if (plan.files.isEmpty()) {
        tell(tr("%1 holds no files to restore").arg(folder));
        if (request_.json)
            result(json_text(
                {{QStringLiteral("folder"), folder}, {QStringLiteral("files"), QJsonArray()}}));
        return ExitCode::Done;
    }
    // A single argument means a whole restore; someone who restores by name has not asked for the
    // rest, so the remark is left out.
    if (!plan.complete && request_.arguments.size() == 1)
        tell(tr("this backup is not complete: only the files it received whole are restored"));
    switch (confirm(tr("Write %1 (%2) to %3? Files of the same name are replaced.")
                        .arg(files_text(plan.files.size()), bytes_text(plan.total_bytes),
                             plan.drives.join(QStringLiteral(", "))),
                    "restore")) {
    case Answer::kYes:
        break;
    case Answer::kNo:
        tell(tr("nothing restored"));
        if (request_.json)
            result(json_text(
                {{QStringLiteral("folder"), folder}, {QStringLiteral("files"), QJsonArray()}}));
        return ExitCode::Done;
    case Answer::kNotAsked:
        return ExitCode::Usage;
    }
    // The link is opened after the question, so a no leaves the device untouched.
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    TransferContext ctx{session_->channel(), views_, progress_, session_->device()};
    const RestoreOutcome outcome = run_restore(ctx, plan, session_->paths().response_path);
    progress_.finish_line();
    for (const QString& line : restore_failure_lines(outcome))
        error(line);
    tell(tr("%1 of %2 files restored, %3")
             .arg(outcome.restored)
             .arg(plan.files.size())
             .arg(bytes_text(outcome.bytes_sent)));
    // Standard output names what was restored, for a script to use; the count is the message's.
    QJsonArray files;
    QString restored;
    for (const RestoredFile& file : outcome.files) {
        files.append(restored_json(file));
        // Text output lists a file just when its state is Restored, while the JSON array takes
        // every file of the outcome with its state and cause.
        if (file.state == RestoredFile::State::Restored)
            restored += file.file->drive + file.file->name + QLatin1Char('\n');
    }
    result(request_.json
               ? json_text({{QStringLiteral("folder"), folder}, {QStringLiteral("files"), files}})
               : restored);
    for (const QString& line : left_out)
        error(line);
    // Files that were left out count as failures too. With 1 failed, 0 mismatched, 1 unchecked and
    // 2 left out the sum is 4, so even a Complete transfer ends as Refused.
    return transfer_end(outcome.end, restore_stop_text(outcome),
                        outcome.failed + outcome.mismatched + outcome.unchecked +
                            static_cast<int>(left_out.size()));
}
} // namespace korinte::cli
