// Backup and restore.
#include "cli/cli_program.h"

#include "backup/backup_layout.h"
#include "backup/device_backup.h"
#include "backup/device_restore.h"
#include "cli/cli_text.h"
#include "session/selection_lists.h"

#include <QDateTime>
#include <QDir>

namespace korinte::cli {

// How a backup or a restore ended, as the exit code and the message that goes with it.
ExitCode CliProgram::transfer_end(TransferEnd end, const QString& local_error, int failed) {
    switch (end) {
    case TransferEnd::Cancelled:
        return failure(QString::fromLatin1(request_.command.toLatin1()));
    case TransferEnd::NoAnswer:
        error(tr("%1: the device did not answer").arg(request_.command));
        return ExitCode::NoAnswer;
    case TransferEnd::LocalError:
        error(request_.command + QStringLiteral(": ") + one_line(local_error));
        return ExitCode::PcFileError;
    case TransferEnd::Complete:
        break;
    }
    return failed > 0 ? ExitCode::Refused : ExitCode::Done;
}

ExitCode CliProgram::backup() {
    const QString root = request_.output.isEmpty() ? backup_root(session_->paths().app_dir)
                                                   : QDir(request_.output).absolutePath();
    BackupRequest backup_request;
    backup_request.drives = drive_entries();
    backup_request.full_backup = true;
    std::optional<UnfinishedBackup> unfinished;
    if (request_.resume)
        unfinished = newest_unfinished_backup(root);
    if (unfinished) {
        tell(tr("continuing the unfinished backup %1").arg(unfinished->folder));
        backup_request.folder = unfinished->folder;
        backup_request.earlier = unfinished->manifest;
    } else {
        const std::optional<QString> folder =
            create_backup_folder(root, QDateTime::currentDateTime());
        if (!folder) {
            error(tr("cannot create a backup folder in %1").arg(root));
            return ExitCode::PcFileError;
        }
        backup_request.folder = *folder;
    }
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    TransferContext ctx{session_->channel(), views_, progress_};
    const BackupOutcome outcome = run_backup(ctx, backup_request);
    progress_.finish_line();
    for (const QString& line : outcome.failures)
        error(line);
    tell(tr("%1 of %2 files saved (%3 kept from before), %4 failed, %5 bytes, on %6 drives")
             .arg(outcome.files_saved)
             .arg(outcome.files_listed)
             .arg(outcome.files_kept)
             .arg(outcome.files_failed)
             .arg(outcome.bytes_saved)
             .arg(outcome.drives_present));
    result(outcome.folder + QLatin1Char('\n'));
    return transfer_end(outcome.end, outcome.local_error, outcome.files_failed);
}

ExitCode CliProgram::restore() {
    const QString folder = QDir(request_.arguments.value(0)).absolutePath();
    const RestoreCheck check = check_backup_folder(folder);
    if (!check.plan) {
        error(tr("%1 cannot be restored; nothing was sent").arg(folder));
        for (const QString& problem : check.problems)
            error(problem);
        return ExitCode::PcFileError;
    }
    const RestorePlan& plan = *check.plan;
    if (plan.files.isEmpty()) {
        tell(tr("%1 holds no files to restore").arg(folder));
        return ExitCode::Done;
    }
    if (!plan.complete)
        tell(tr("this backup is not complete: only the files it received are restored"));
    if (!confirm(tr("Write %1 files (%2 bytes) to %3? Files of the same name are replaced.")
                     .arg(plan.files.size())
                     .arg(plan.total_bytes)
                     .arg(plan.drives.join(QStringLiteral(", "))),
                 "restore"))
        return ExitCode::Usage;
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    TransferContext ctx{session_->channel(), views_, progress_};
    const RestoreOutcome outcome = run_restore(ctx, plan, session_->paths().response_path);
    progress_.finish_line();
    for (const QString& line : outcome.failures)
        error(line);
    tell(tr("%1 of %2 files restored, %3 bytes")
             .arg(outcome.restored)
             .arg(plan.files.size())
             .arg(outcome.bytes_sent));
    result(QString::number(outcome.restored) + QLatin1Char('\n'));
    return transfer_end(outcome.end, outcome.local_error,
                        outcome.failed + outcome.mismatched + outcome.unchecked);
}
} // namespace korinte::cli
