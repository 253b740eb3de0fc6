// Looking after the backups on the PC: verify, backups and prune.
#include "cli/cli_program.h"
#include "pclink/device_operations.h"

#include "backup/backup_catalog.h"
#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/backup_prune.h"
#include "backup/backup_verify.h"
#include "backup/drive_listing.h"
#include "cli/cli_text.h"
#include "link/cp932.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace korinte::cli {

namespace {

QString started_text(const BackupSummary& backup) {
    return backup.started.isValid() ? backup.started.toString(Qt::ISODate) : QString();
}

} // namespace

ExitCode CliProgram::verify() {
    const QString folder = QDir(request_.arguments.value(0)).absolutePath();
    const FolderCheck check = check_backup_files(folder);
    if (!check.manifest) {
        error(tr("%1 cannot be verified: %2").arg(folder, check.manifest_error));
        return ExitCode::Refused;
    }
    QString text;
    for (const FolderFinding& finding : check.findings)
        text += QStringLiteral("%1\t%2\t%3\n")
                    .arg(finding_name(finding.kind), finding.path, finding.detail);
    // A shared file is no problem in itself, but its damage is every sharing backup's.
    for (const SharedFile& shared : check.shared)
        text +=
            QStringLiteral("shared\t%1\t%2\n")
                .arg(shared.path,
                     shared.other_backups.isEmpty()
                         ? tr("%1 links").arg(shared.links)
                         : tr("also in %1").arg(shared.other_backups.join(QStringLiteral(", "))));
    result(text);
    if (!check.manifest->complete)
        tell(tr("this backup is not complete"));
    tell(tr("%1 files match their manifest (%2 bytes), %3 problems")
             .arg(check.files_matching)
             .arg(check.bytes_matching)
             .arg(check.findings.size()));
    if (!check.shared.isEmpty())
        tell(tr("%1 files are shared with other backups: damage to one is damage to each")
                 .arg(check.shared.size()));
    const ExitCode folder_code = check.all_match() ? ExitCode::Done : ExitCode::Refused;
    if (!request_.device_listing)
        return folder_code;

    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    QMap<QString, DriveListing> listings;
    for (const QString& drive : manifest_drives(*check.manifest)) {
        const QString spelled = drive + QLatin1Char(':');
        session_->channel().discard_input();
        const DriveListing listing = list_drive(session_->device(), session_->paths().response_path,
                                                to_cp932(spelled).value_or(QByteArray()));
        if (listing.state == DriveListing::State::Failed)
            return failure(spelled);
        listings.insert(drive, listing);
    }
    progress_.finish_line();
    const QList<DeviceChange> changes = compare_with_device(*check.manifest, listings);
    text.clear();
    for (const DeviceChange& change : changes)
        text += QStringLiteral("%1\t%2:%3\t%4\n")
                    .arg(change_name(change.kind), change.drive, printable_name(change.device_name),
                         change.detail);
    result(text);
    tell(tr("%1 changes on the device since this backup").arg(changes.size()));
    return folder_code;
}

ExitCode CliProgram::backups() {
    const QString root = request_.output.isEmpty() ? backup_root(session_->paths().app_dir)
                                                   : QDir(request_.output).absolutePath();
    const QList<BackupSummary> catalog = backup_catalog(root);
    if (catalog.isEmpty())
        tell(tr("no backups under %1").arg(root));
    QJsonArray array;
    QString text;
    for (const BackupSummary& backup : catalog) {
        if (request_.json) {
            QJsonObject object{{QStringLiteral("folder"), backup.path},
                               {QStringLiteral("state"), state_name(backup.state)},
                               {QStringLiteral("files"), backup.files},
                               {QStringLiteral("bytes"), backup.bytes},
                               {QStringLiteral("started"), started_text(backup)},
                               {QStringLiteral("from_earlier"), backup.from_earlier}};
            if (!backup.why.isEmpty())
                object.insert(QStringLiteral("problem"), backup.why);
            array.append(object);
            continue;
        }
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                    .arg(backup.path, state_name(backup.state))
                    .arg(backup.files)
                    .arg(backup.bytes)
                    .arg(started_text(backup))
                    .arg(backup.from_earlier);
    }
    result(request_.json ? QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented))
                         : text);
    return ExitCode::Done;
}

ExitCode CliProgram::prune() {
    if (request_.keep.isEmpty()) {
        error(tr("prune: give --keep N, the number of complete backups to keep"));
        return ExitCode::Usage;
    }
    bool number = false;
    const int keep = request_.keep.toInt(&number);
    if (!number || keep < 1) {
        error(tr("--keep %1: give 1 or more; the newest complete backup always stays")
                  .arg(request_.keep));
        return ExitCode::Usage;
    }
    const QString root = request_.output.isEmpty() ? backup_root(session_->paths().app_dir)
                                                   : QDir(request_.output).absolutePath();
    const PrunePlan plan = plan_prune(backup_catalog(root), keep);
    for (const BackupSummary& backup : plan.left_alone)
        tell(tr("left alone, not known to be a backup: %1 (%2)").arg(backup.path, backup.why));
    if (plan.remove.isEmpty()) {
        tell(tr("nothing to remove under %1: %2 backups stay").arg(root).arg(plan.keep.size()));
        return ExitCode::Done;
    }
    for (const BackupSummary& backup : plan.remove)
        tell(tr("to remove: %1 (%2)").arg(backup.path, state_name(backup.state)));
    if (!confirm(tr("Remove %1 backups under %2, keeping %3?")
                     .arg(plan.remove.size())
                     .arg(root)
                     .arg(plan.keep.size()),
                 "prune"))
        return ExitCode::Usage;
    ExitCode code = ExitCode::Done;
    for (const BackupSummary& backup : plan.remove) {
        QString why;
        if (!remove_backup_folder(root, backup.path, why)) {
            error(tr("cannot remove %1: %2").arg(backup.path, why));
            code = ExitCode::PcFileError;
            continue;
        }
        result(backup.path + QLatin1Char('\n'));
    }
    return code;
}

} // namespace korinte::cli
