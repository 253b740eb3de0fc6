// Looking after the backups on the PC: verify, backups and prune.
#include "cli/cli_program.h"
#include "pclink/device_operations.h"

#include "backup/backup_catalog.h"
#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/backup_prune.h"
#include "backup/backup_verify.h"
#include "backup/drive_listing.h"
#include "cli/backup_words.h"
#include "cli/cli_text.h"
#include "link/cp932.h"
#include "pclink/device_names.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>

namespace korinte::cli {

namespace {

// Each command reads backup folders into a result, prints it as tab-separated rows or as one JSON
// document, and turns it into an exit code. Verifying works on the files alone and opens the link
// to the device just when a device listing is asked for. Listing and pruning both start from the
// catalog of one root folder, and pruning deletes from it after its plan was shown and confirmed.
// Results, remarks and failures go through separate calls, so rows and documents stay free of
// messages.
QString started_text(const BackupSummary& backup) {
    // A backup with no valid start time gives an empty string, so its row keeps all its columns
    // and its JSON object keeps the key.
    return backup.started.isValid() ? backup.started.toString(Qt::ISODate) : QString();
}

} // namespace

// The check of the folder decides between Done and Refused: differences found on the device are
// reported, but do not turn Done into Refused. With --json the findings wait for report(), because
// the device part has to go into the same document.
ExitCode CliProgram::verify() {
    const QString folder = QDir(request_.arguments.value(0)).absolutePath();
    const FolderCheck check = check_backup_files(folder);
    if (!check.manifest) {
        const QString why = record_problem_text(check.problem);
        error(tr("%1 cannot be verified: %2").arg(folder, why), why);
        return ExitCode::Refused;
    }
    QString text;
    QJsonArray problems;
    for (const FolderFinding& finding : check.findings) {
        const QString detail = finding_detail(finding);
        text +=
            QStringLiteral("%1\t%2\t%3\n").arg(finding_name(finding.kind), finding.path, detail);
        problems.append(QJsonObject{{QStringLiteral("kind"), finding_name(finding.kind)},
                                    {QStringLiteral("path"), finding.path},
                                    {QStringLiteral("detail"), detail}});
    }
    // A shared file is no problem in itself, but its damage is every sharing backup's.
    QJsonArray shared_files;
    // The third column names the other backups when they are known and otherwise gives the number
    // of links: a file with two links and no known partner reads "2 links".
    for (const SharedFile& shared : check.shared) {
        text +=
            QStringLiteral("shared\t%1\t%2\n")
                .arg(shared.path,
                     shared.other_backups.isEmpty()
                         ? tr("%1 links").arg(shared.links)
                         : tr("also in %1").arg(shared.other_backups.join(QStringLiteral(", "))));
        shared_files.append(QJsonObject{
            {QStringLiteral("path"), shared.path},
            {QStringLiteral("links"), shared.links},
            {QStringLiteral("also_in"), QJsonArray::fromStringList(shared.other_backups)}});
    }
    // device_changes starts as null, meaning the device was not compared. A comparison replaces it
    // with an array, which is empty when nothing changed; report() holds the document by reference
    // and so prints the replaced value.
    QJsonObject document{{QStringLiteral("folder"), folder},
                         {QStringLiteral("complete"), check.manifest->complete},
                         {QStringLiteral("files_matching"), check.files_matching},
                         {QStringLiteral("bytes_matching"), check.bytes_matching},
                         {QStringLiteral("problems"), problems},
                         {QStringLiteral("shared"), shared_files},
                         {QStringLiteral("device_changes"), QJsonValue()}};
    const auto report = [&](ExitCode code) {
        if (request_.json)
            result(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
        return code;
    };
    // Text mode prints the folder's rows here, before any wait for the device; text is later
    // cleared and used again for the device's rows.
    if (!request_.json)
        result(text);
    if (!check.manifest->complete)
        tell(tr("this backup is not complete"));
    tell(tr("%1 match their manifest (%2), %3")
             .arg(files_text(check.files_matching), bytes_text(check.bytes_matching),
                  problems_text(check.findings.size())));
    if (!check.shared.isEmpty())
        tell(tr("%1 files are shared with other backups: damage to one is damage to each")
                 .arg(check.shared.size()));
    const ExitCode folder_code = check.all_match() ? ExitCode::Done : ExitCode::Refused;
    if (!request_.device_listing)
        return report(folder_code);

    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    QMap<QString, DriveListing> listings;
    // The listings are keyed by the drive as the manifest spells it, without the colon that the
    // request and the messages get: key "S1", request "S1:".
    for (const QString& drive : manifest_drives(*check.manifest)) {
        const QString spelled = drive + QLatin1Char(':');
        // Bytes left over from an earlier exchange could otherwise be read as the start of this
        // drive's answer.
        session_->channel().discard_input();
        const DriveListing listing = list_drive(session_->device(), session_->paths().response_path,
                                                to_cp932(spelled).value_or(QByteArray()));
        // A failed listing ends the command, since a comparison without it could not tell a
        // deleted file from one that was never listed. Other states are kept for
        // compare_with_device to weigh.
        if (listing.state == DriveListing::State::Failed)
            return failure(spelled);
        listings.insert(drive, listing);
    }
    progress_.finish_line();
    const QList<DeviceChange> changes = compare_with_device(*check.manifest, listings);
    text.clear();
    QJsonArray changed;
    for (const DeviceChange& change : changes) {
        const QString detail = change_detail(change);
        text += QStringLiteral("%1\t%2:%3\t%4\n")
                    .arg(change_name(change.kind), change.drive,
                         printable_device_name(change.device_name), detail);
        // The name is given twice because the decoded text need not show the exact bytes; the hex
        // does, so a name of the bytes 4D 45 4D 4F has name_hex "4d454d4f". An empty detail
        // becomes null.
        changed.append(QJsonObject{
            {QStringLiteral("kind"), change_name(change.kind)},
            {QStringLiteral("drive"), change.drive + QLatin1Char(':')},
            {QStringLiteral("name"), from_cp932(change.device_name)},
            {QStringLiteral("name_hex"), QString::fromLatin1(change.device_name.toHex())},
            {QStringLiteral("detail"), detail.isEmpty() ? QJsonValue() : QJsonValue(detail)}});
    }
    document.insert(QStringLiteral("device_changes"), changed);
    if (!request_.json)
        result(text);
    tell(tr("%1 on the device since this backup").arg(changes_text(changes.size())));
    return report(folder_code);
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
            // A JSON object gets a problem key just when there is something to tell; the text row
            // has no column for it.
            if (const QString why = record_problem_text(backup.problem); !why.isEmpty())
                object.insert(QStringLiteral("problem"), why);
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
    // An empty catalog still gives a result, an empty array with --json and an empty text without,
    // and the exit code stays Done.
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
    // toInt clears number for text that is no integer or does not fit an int, so "abc" and
    // "99999999999" are refused below, as are 0 and -1.
    const int keep = request_.keep.toInt(&number);
    if (!number || keep < 1) {
        error(tr("--keep %1: give 1 or more; the newest complete backup always stays")
                  .arg(request_.keep));
        return ExitCode::Usage;
    }
    const QString root = request_.output.isEmpty() ? backup_root(session_->paths().app_dir)
                                                   : QDir(request_.output).absolutePath();
    // The plan is fixed before anything is asked or deleted, and the question, the loop and the
    // report all work from it. Folders it leaves alone are reported apart from the kept ones and
    // are not deleted.
    const PrunePlan plan = plan_prune(backup_catalog(root), keep);
    QJsonArray removed;
    QJsonArray failed;
    // With --json the one document names what was removed, what stays and what was left alone.
    const auto report = [&](ExitCode code) {
        if (!request_.json)
            return code;
        QJsonArray kept;
        for (const BackupSummary& backup : plan.keep)
            kept.append(backup.path);
        QJsonArray left_alone;
        for (const BackupSummary& backup : plan.left_alone)
            left_alone.append(
                QJsonObject{{QStringLiteral("folder"), backup.path},
                            {QStringLiteral("problem"), record_problem_text(backup.problem)}});
        const QJsonObject document{{QStringLiteral("folder"), root},
                                   {QStringLiteral("removed"), removed},
                                   {QStringLiteral("failed"), failed},
                                   {QStringLiteral("kept"), kept},
                                   {QStringLiteral("left_alone"), left_alone}};
        result(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
        return code;
    };
    for (const BackupSummary& backup : plan.left_alone)
        tell(tr("left alone, not known to be a backup: %1 (%2)")
                 .arg(backup.path, record_problem_text(backup.problem)));
    if (plan.remove.isEmpty()) {
        tell(tr("nothing to remove under %1; it keeps %2")
                 .arg(root, backups_text(plan.keep.size())));
        return report(ExitCode::Done);
    }
    for (const BackupSummary& backup : plan.remove)
        tell(tr("to remove: %1 (%2)").arg(backup.path, state_name(backup.state)));
    switch (
        confirm(tr("Remove %1 under %2, keeping %3?")
                    .arg(backups_text(plan.remove.size()), root, QString::number(plan.keep.size())),
                "prune")) {
    case Answer::kYes:
        break;
    case Answer::kNo:
        tell(tr("nothing removed"));
        return report(ExitCode::Done);
    // Without an answer nothing is removed, and the exit code differs from that of a plain no, so
    // a script can tell the two apart.
    case Answer::kNotAsked:
        return ExitCode::Usage;
    }
    ExitCode code = ExitCode::Done;
    // One folder that cannot be removed does not stop the rest. The code is not set back to Done
    // afterwards: with three folders and a failure at the first, the other two are still tried and
    // the command ends with PcFileError.
    for (const BackupSummary& backup : plan.remove) {
        PruneProblem problem;
        if (!remove_backup_folder(root, backup.path, problem)) {
            const QString why = prune_problem_text(problem);
            error(tr("cannot remove %1: %2").arg(backup.path, why), why);
            failed.append(QJsonObject{{QStringLiteral("folder"), backup.path},
                                      {QStringLiteral("cause"), why}});
            code = ExitCode::PcFileError;
            continue;
        }
        removed.append(backup.path);
        // Each path is printed as soon as its folder is gone, so the rows printed so far hold true
        // if the command is stopped midway.
        if (!request_.json)
            result(backup.path + QLatin1Char('\n'));
    }
    return report(code);
}

} // namespace korinte::cli
