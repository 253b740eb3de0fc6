/*
 * Turns problems, findings and outcomes of backups and restores into the text that korinte-cli
 * shows. Most functions switch on a kind and fill in the fields that belong to it; a kind with
 * nothing to say gives an empty string. Larger texts are built from smaller ones: a malformed
 * record takes the manifest's fault, and the failure lists take one cause text per file. Most
 * sentences go through tr, while system errors and manifest faults are passed on as they are. The
 * functions share no state, so they can be called in any order.
 */
#include "cli/backup_words.h"

#include "cli/cli_text.h"
#include "cli/failure_text.h"

namespace korinte::cli {

// A manifest's faults name its own fields, as the file spells them, in every language.
QString manifest_problem_text(const ManifestProblem& problem) {
    using Kind = ManifestProblem::Kind;
    // The kinds that break out of the switch leave their fault here and get the line number in
    // front of it at the end. The two that return at once have no line to name.
    QString fault;
    switch (problem.kind) {
    case Kind::kNone:
        return {};
    case Kind::kCannotOpen:
        return problem.system_error;
    case Kind::kAfterEndLine:
        fault = QStringLiteral("after the end line");
        break;
    case Kind::kStrayHashLine:
        // A tab would show as mere space, so it is spelled out as \t. The field is copied first
        // because replace changes the string it is called on.
        fault = QStringLiteral("\"%1\" is neither the header nor an end line")
                    .arg(QString(problem.field).replace(QLatin1Char('\t'), QLatin1String("\\t")));
        break;
    case Kind::kFieldCount:
        fault = QStringLiteral("%1 fields instead of %2").arg(problem.fields).arg(problem.wanted);
        break;
    case Kind::kDrive:
        fault = QStringLiteral("drive \"%1\"").arg(problem.field);
        break;
    case Kind::kNameBytes:
        fault = QStringLiteral("name bytes \"%1\"").arg(problem.field);
        break;
    case Kind::kSizeNotNumber:
        fault = QStringLiteral("a size that is not a number");
        break;
    case Kind::kSha256:
        fault = QStringLiteral("SHA-256 \"%1\"").arg(problem.field);
        break;
    case Kind::kState:
        fault = QStringLiteral("state \"%1\"").arg(problem.field);
        break;
    case Kind::kAbsentMismatch:
        fault = QStringLiteral("an absent drive with a name, or a file without one");
        break;
    case Kind::kOkWithoutSha256:
        fault = QStringLiteral("a received file without its SHA-256");
        break;
    case Kind::kNote:
        fault = QStringLiteral("note \"%1\"").arg(problem.field);
        break;
    }
    return QStringLiteral("line %1: %2").arg(problem.line).arg(fault);
}

// Gives the reason alone, without saying that the record could not be read; unreadable_record_text
// puts that in front. An unreadable file gives the system's own words, a malformed one the fault
// of its line.
QString record_problem_text(const RecordProblem& problem) {
    using Kind = RecordProblem::Kind;
    switch (problem.kind) {
    case Kind::kNone:
        break;
    case Kind::kNoFolder:
        return tr("no such folder");
    case Kind::kSymLink:
        return tr("%1 is a symbolic link").arg(problem.file_name);
    case Kind::kMissing:
        return tr("no manifest");
    case Kind::kNotPlainFile:
        return tr("%1 is not a regular file").arg(problem.file_name);
    case Kind::kUnreadable:
        return problem.system_error;
    case Kind::kMalformed:
        return manifest_problem_text(problem.line);
    }
    return {};
}

QString unreadable_record_text(const RecordProblem& problem) {
    // Both strings go into one arg call, which fills the places in a single pass. With two calls,
    // a file name that contains "%2" would take up the problem text.
    return tr("cannot read %1: %2").arg(problem.file_name, record_problem_text(problem));
}

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added reason. One that is not handled here would come out as an empty text.
QString finding_why(const FolderFinding& finding) {
    using Why = FolderFinding::Why;
    switch (finding.why) {
    case Why::RecordedAsFailed:
        return tr("the backup recorded it as failed");
    case Why::DriveFolderIsLink:
        return tr("its folder %1 is a symbolic link").arg(finding.drive);
    case Why::OutsideFolder:
        return tr("outside the backup folder");
    case Why::SymLink:
        return tr("a symbolic link");
    case Why::NotThere:
        // There is no file to measure, so the recorded size is the one figure to give.
        return tr("%1 bytes recorded").arg(finding.recorded_size);
    case Why::NotPlainFile:
        return tr("not a regular file");
    case Why::Unreadable:
        return tr("cannot be read");
    case Why::ShortOf:
        // A file of 512 bytes recorded with 1024 reads "512 of 1024 bytes"; under SizeDiffers the
        // same figures read "512 bytes, 1024 recorded".
        return tr("%1 of %2 bytes").arg(finding.size).arg(finding.recorded_size);
    case Why::SizeDiffers:
        return tr("%1 bytes, %2 recorded").arg(finding.size).arg(finding.recorded_size);
    case Why::ContentDiffers:
        // Both sums are inserted as text, so they must arrive as readable digits and not as raw
        // digest bytes.
        return tr("SHA-256 %1, %2 recorded")
            .arg(QString::fromLatin1(finding.sha256), QString::fromLatin1(finding.recorded_sha256));
    case Why::FolderOfNoDrive:
        return tr("a folder of no drive");
    case Why::FolderInDrive:
        return tr("a folder inside a drive");
    case Why::NamedByNoRow:
        return tr("named by no row");
    }
    return {};
}

} // namespace

QString finding_detail(const FolderFinding& finding) {
    QString detail = finding_why(finding);
    // The note is added only when sharing is recorded for the finding. It names the other backups
    // if they are known and otherwise falls back on the link count, as in "(shared with other
    // backups: 3 links)".
    if (const std::optional<SharedFile>& shared = finding.shared)
        detail += tr(" (shared with other backups: %1)")
                      .arg(shared->other_backups.isEmpty()
                               ? tr("%1 links").arg(shared->links)
                               : shared->other_backups.join(QStringLiteral(", ")));
    return detail;
}

// A deleted file has no detail and gives an empty string.
QString change_detail(const DeviceChange& change) {
    switch (change.kind) {
    case DeviceChange::Kind::New:
        return tr("%1 bytes, %2").arg(change.size).arg(change.date);
    case DeviceChange::Kind::Changed: {
        // Lists only what differs. A file that grew from 1000 to 1200 bytes under the same date
        // gives "size 1200, was 1000"; if the date changed too, its part follows after a
        // semicolon.
        QStringList differs;
        if (change.earlier_size != change.size)
            differs << tr("size %1, was %2").arg(change.size).arg(change.earlier_size);
        if (change.earlier_date != change.date)
            differs << tr("date %1, was %2").arg(change.date, change.earlier_date);
        return differs.join(QStringLiteral("; "));
    }
    case DeviceChange::Kind::Deleted:
        break;
    }
    return {};
}

QString prune_problem_text(const PruneProblem& problem) {
    using Kind = PruneProblem::Kind;
    switch (problem.kind) {
    case Kind::kNone:
        break;
    case Kind::kNotAFolder:
        return tr("%1 is not a folder but a link or a file").arg(problem.path);
    case Kind::kNotABackupOf:
        return tr("%1 is not a backup folder of %2").arg(problem.path, problem.root);
    case Kind::kNoRecord:
        return tr("%1 has no manifest: not a backup folder").arg(problem.path);
    case Kind::kNotRemoved:
        // Just a path and the system's own message, so there is nothing here to translate.
        return QStringLiteral("%1: %2").arg(problem.path, problem.system_error);
    case Kind::kFolderNotRemoved:
        return tr("%1: cannot remove the folder").arg(problem.path);
    }
    return {};
}

QString damage_text(const DamagedFile& file) {
    using Cause = DamagedFile::Cause;
    switch (file.cause) {
    case Cause::NotDeviceName:
        return tr("not a device file name (8.3)");
    case Cause::RecordedTwice:
        return tr("recorded twice");
    case Cause::DriveFolderIsLink:
        return tr("the folder %1 is a link").arg(file.drive_folder);
    case Cause::OutsideFolder:
        return tr("outside the backup folder");
    case Cause::Link:
        return tr("a link");
    case Cause::NotThere:
        return tr("no such file");
    case Cause::NotPlainFile:
        return tr("not a regular file");
    case Cause::Unreadable:
        return tr("cannot be read");
    case Cause::ListedSizeDiffers:
        // Here size carries the size from the device's listing. Under SizeDiffers below, the same
        // field carries the size of the file in the backup, so its meaning depends on the cause.
        return tr("the recorded listing size %1 bytes differs from the received size %2 bytes")
            .arg(file.size)
            .arg(file.recorded_size);
    case Cause::SizeDiffers:
        return tr("the file has %1 bytes, the record %2 bytes")
            .arg(file.size)
            .arg(file.recorded_size);
    case Cause::ContentDiffers:
        return tr("the content differs from its record (SHA-256)");
    }
    return {};
}

// A refused file with recorded damage is named as the damage shows it, with that reason. Without
// damage, the reason is that the backup did not receive it whole.
QString refused_line(const RefusedName& refused) {
    if (refused.damaged)
        return refused.damaged->shown + QStringLiteral(": ") + damage_text(*refused.damaged);
    return refused.name + QStringLiteral(": ") + tr("this backup did not receive this file whole");
}

namespace {

// The one_line flag matters for kPcFile alone, whose text may span several lines. The other kinds
// give the same text either way.
QString cause_text(const BackupCause& cause, bool one_line) {
    using Kind = BackupCause::Kind;
    switch (cause.kind) {
    case Kind::kNone:
        break;
    case Kind::kDevice: {
        // Not every device failure has a text of its own; an empty one is replaced by a general
        // sentence, so the line does not end after its colon.
        const QString known = device_cause_text(cause.failure.cause);
        return known.isEmpty() ? tr("the device did not send it") : known;
    }
    case Kind::kNotReached:
        return tr("the backup stopped before it");
    case Kind::kFolderNotMade:
        return tr("cannot create the folder %1", "a drive's folder in a backup").arg(cause.path);
    case Kind::kUnstorableName:
        return tr("a name that cannot be saved");
    case Kind::kUnreadable:
        return tr("cannot read the received file %1").arg(cause.path);
    case Kind::kSizeDiffers:
        return tr("%1 bytes received, %2 bytes listed").arg(cause.received).arg(cause.listed);
    case Kind::kNotRenamed:
        return tr("cannot rename the file: %1: %2").arg(cause.path, cause.system_error);
    // simplified() turns line breaks and runs of spaces into single spaces, so the cause fits on
    // the line of its file.
    case Kind::kPcFile:
        return one_line ? reported_failure_text(cause.failure).simplified()
                        : reported_failure_text(cause.failure);
    case Kind::kRecord:
        return cause.system_error;
    }
    return {};
}

} // namespace

// For lists with one line per file, such as backup_failure_lines.
QString backup_cause_text(const BackupCause& cause) {
    return cause_text(cause, true);
}

// For the reason a backup stopped, which stands by itself and so may keep its line breaks.
QString backup_stop_text(const BackupCause& cause) {
    return cause_text(cause, false);
}

QStringList backup_failure_lines(const BackupOutcome& outcome) {
    QStringList lines;
    // An empty name stands for the drive's listing and not for a file. Otherwise drive and name
    // are joined with nothing between them, so the drive has to bring its own colon, as in "S1:"
    // and "UP.DAT".
    for (const BackupFailure& failure : outcome.failures)
        lines.append(failure.name.isEmpty()
                         ? tr("%1: the file list could not be received").arg(failure.drive)
                         : failure.drive + failure.name + QStringLiteral(": ") +
                               backup_cause_text(failure.cause));
    return lines;
}

// Empty for a restored file. The other states say how far the file got: not sent, sent but not
// confirmed, failed, or listed differently.
QString restored_cause_text(const RestoredFile& file) {
    switch (file.state) {
    case RestoredFile::State::Restored:
        break;
    case RestoredFile::State::NotSent:
        return tr("not sent");
    case RestoredFile::State::Unchecked:
        return tr("not confirmed by a listing");
    case RestoredFile::State::Failed: {
        // The device's cause is added when it has a text; otherwise the sentence ends without a
        // colon.
        const QString why = device_cause_text(file.failure);
        return why.isEmpty() ? tr("could not be sent") : tr("could not be sent: %1").arg(why);
    }
    case RestoredFile::State::Mismatched:
        // kNotListed is a marker and not a size, so it has to be tested before listed_size is
        // printed. A file listed with 900 bytes after 1000 were sent gives "listed with 900 bytes,
        // 1000 bytes sent".
        if (file.listed_size == RestoredFile::kNotListed)
            return tr("not in the listing after it was sent");
        return tr("listed with %1 bytes, %2 bytes sent").arg(file.listed_size).arg(file.file->size);
    }
    return {};
}

QStringList restore_failure_lines(const RestoreOutcome& outcome) {
    QStringList lines;
    // The failures are indexes into outcome.files, so they hold only as long as that list keeps
    // its order.
    for (const qsizetype index : outcome.failures) {
        const RestoredFile& file = outcome.files[index];
        lines.append(file.file->drive + file.file->name + QStringLiteral(": ") +
                     restored_cause_text(file));
    }
    // Unchecked files are summed up in one last line, which is left out when there are none.
    if (outcome.unchecked > 0)
        lines.append(tr("%1 files sent could not be checked in a listing").arg(outcome.unchecked));
    return lines;
}

// A port that failed to open gets a short sentence of its own; other causes use the general
// failure text.
QString restore_stop_text(const RestoreOutcome& outcome) {
    if (outcome.local_failure.cause == FailureCause::kPortFailed)
        return tr("the serial port cannot be opened");
    return reported_failure_text(outcome.local_failure);
}

} // namespace korinte::cli
