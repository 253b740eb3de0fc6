/*
 * Puts the outcomes of backups, restores and record checks into words for the user. A switch on
 * the cause or state picks the sentence and fills in names, sizes or the system's message; other
 * functions put the file's name in front and collect such lines into lists. Device causes and PC
 * file failures get their wording from device_cause_text and failure_message. An empty result
 * means there is nothing to report. The faults of a manifest line are worded in English, the other
 * sentences written here in Japanese.
 */
#include "ui/backup_words.h"
#include "ui/failure_text.h"

#include "backup/backup_layout.h"

namespace korinte {

QString manifest_problem_text(const ManifestProblem& problem) {
    using Kind = ManifestProblem::Kind;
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
        // A tab would look like a blank in the message, so it is written out as \t. The
        // replacement works on a copy because the problem is const.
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
    // The fault goes in last, so a percent sign in a field quoted from the manifest is not taken
    // for a place marker.
    return QStringLiteral("line %1: %2").arg(problem.line).arg(fault);
}

// A malformed record is passed on to manifest_problem_text, which adds the line number. There is
// no default case, so a compiler that checks switches over enums can point out a new kind left
// without words.
QString record_problem_text(const RecordProblem& problem) {
    using Kind = RecordProblem::Kind;
    switch (problem.kind) {
    case Kind::kNone:
        break;
    case Kind::kNoFolder:
        return QStringLiteral("フォルダがありません");
    case Kind::kSymLink:
        return QStringLiteral("%1 はシンボリックリンクです").arg(problem.file_name);
    case Kind::kMissing:
        return QStringLiteral("記録（manifest）がありません");
    case Kind::kNotPlainFile:
        return QStringLiteral("%1 は普通のファイルではありません").arg(problem.file_name);
    case Kind::kUnreadable:
        return problem.system_error;
    case Kind::kMalformed:
        return manifest_problem_text(problem.line);
    }
    return {};
}

namespace {

// The cause a file's line gives; a PC file's message is kept on one line there.
QString cause_text(const BackupCause& cause, bool one_line) {
    using Kind = BackupCause::Kind;
    switch (cause.kind) {
    case Kind::kNone:
        break;
    case Kind::kDevice: {
        // device_cause_text gives an empty string for a cause it has no words for; the general
        // sentence then keeps the line from ending without a reason.
        const QString known = device_cause_text(cause.failure.cause);
        return known.isEmpty() ? QStringLiteral("ザウルスが送りませんでした") : known;
    }
    case Kind::kNotReached:
        return QStringLiteral("届く前に止まりました");
    case Kind::kFolderNotMade:
        return QStringLiteral("フォルダを作れません：%1").arg(cause.path);
    case Kind::kUnstorableName:
        return QStringLiteral("保存できない名前");
    case Kind::kUnreadable:
        return QStringLiteral("受信したファイルを読めません：%1").arg(cause.path);
    // The received size comes first: 100 bytes received of 120 listed reads "受信 100 バイト、一覧では 120
    // バイト".
    case Kind::kSizeDiffers:
        return QStringLiteral("受信 %1 バイト、一覧では %2 バイト")
            .arg(cause.received)
            .arg(cause.listed);
    // Both strings go in with one arg call. Chained calls would fill a "%2" that happened to be
    // part of the path.
    case Kind::kNotRenamed:
        return QStringLiteral("ファイルの名前を変えられません：%1：%2")
            .arg(cause.path, cause.system_error);
    case Kind::kPcFile:
        // simplified turns line breaks and runs of blanks into single blanks. This is the only
        // kind for which one_line makes a difference.
        return one_line ? failure_message(cause.failure).simplified()
                        : failure_message(cause.failure);
    case Kind::kRecord:
        return cause.system_error;
    }
    return {};
}

} // namespace

// For rows with one file each, as in backup_failure_line, where a line break would split the row.
QString backup_cause_text(const BackupCause& cause) {
    return cause_text(cause, true);
}

// Keeps the line breaks of a PC file's message, unlike backup_cause_text.
QString backup_stop_text(const BackupCause& cause) {
    return cause_text(cause, false);
}

// An empty name means the failure concerns the drive's listing, so only the drive is named and the
// cause is left out. Otherwise drive "S1:", name "MEMO.BAS" and kNotReached give "S1:MEMO.BAS:
// 届く前に止まりました".
QString backup_failure_line(const BackupFailure& failure) {
    if (failure.name.isEmpty())
        return QStringLiteral("%1 ファイル情報を取得できません").arg(failure.drive);
    return failure.drive + failure.name + QStringLiteral(": ") + backup_cause_text(failure.cause);
}

// Keeps the order of outcome.failures; a backup without failures gives an empty list.
QStringList backup_failure_lines(const BackupOutcome& outcome) {
    QStringList lines;
    for (const BackupFailure& failure : outcome.failures)
        lines.append(backup_failure_line(failure));
    return lines;
}

// A restored file gives an empty string, as it has no cause to tell.
QString restored_cause_text(const RestoredFile& file) {
    switch (file.state) {
    case RestoredFile::State::Restored:
        break;
    case RestoredFile::State::NotSent:
        return QStringLiteral("送っていません");
    case RestoredFile::State::Unchecked:
        return QStringLiteral("一覧で確かめられませんでした");
    case RestoredFile::State::Failed: {
        const QString why = device_cause_text(file.failure);
        // A known device cause is added in brackets; without one the plain sentence stands alone.
        return why.isEmpty() ? QStringLiteral("送れませんでした")
                             : QStringLiteral("送れませんでした（%1）").arg(why);
    }
    case RestoredFile::State::Mismatched:
        // kNotListed is a marker and not a size, so it must be caught before listed_size is
        // printed as a byte count.
        if (file.listed_size == RestoredFile::kNotListed)
            return QStringLiteral("送った後の一覧にありません");
        return QStringLiteral("一覧では %1 バイト、送ったのは %2 バイト")
            .arg(file.listed_size)
            .arg(file.file->size);
    }
    return {};
}

QStringList restore_failure_lines(const RestoreOutcome& outcome) {
    QStringList lines;
    // The failures are indexes into outcome.files, so they hold only while that list keeps its
    // order. Each file found this way must have its file pointer set, because the drive and name
    // are read through it.
    for (const qsizetype index : outcome.failures) {
        const RestoredFile& file = outcome.files[index];
        lines.append(file.file->drive + file.file->name + QStringLiteral(": ") +
                     restored_cause_text(file));
    }
    // Unchecked files are summed up in one closing line: a count of 3 adds a single line, not
    // three.
    if (outcome.unchecked > 0)
        lines.append(QStringLiteral("送った %1 ファイルは一覧で確かめられませんでした")
                         .arg(outcome.unchecked));
    return lines;
}

// A port that would not open gets its own sentence here; every other local failure is worded by
// failure_message.
QString restore_stop_text(const RestoreOutcome& outcome) {
    if (outcome.local_failure.cause == FailureCause::kPortFailed)
        return QStringLiteral("シリアルポートを開けません");
    return failure_message(outcome.local_failure);
}

QString damage_text(const DamagedFile& file) {
    using Cause = DamagedFile::Cause;
    switch (file.cause) {
    case Cause::NotDeviceName:
        return QStringLiteral("ザウルスのファイル名（8.3）ではありません");
    case Cause::RecordedTwice:
        return QStringLiteral("二度記録されています");
    case Cause::DriveFolderIsLink:
        return QStringLiteral("フォルダ %1 がリンクです").arg(file.drive_folder);
    case Cause::OutsideFolder:
        return QStringLiteral("バックアップフォルダの外にあります");
    case Cause::Link:
        return QStringLiteral("リンクです");
    case Cause::NotThere:
        return QStringLiteral("ファイルがありません");
    case Cause::NotPlainFile:
        return QStringLiteral("普通のファイルではありません");
    case Cause::Unreadable:
        return QStringLiteral("読めません");
    // What the two sizes mean depends on the cause. Here size is the one from the recorded listing
    // and recorded_size the one received; under SizeDiffers below, size is that of the file itself
    // and recorded_size what the record says.
    case Cause::ListedSizeDiffers:
        return QStringLiteral("記録の一覧の大きさ %1 バイトと受信した大きさ %2 バイトが違います")
            .arg(file.size)
            .arg(file.recorded_size);
    case Cause::SizeDiffers:
        return QStringLiteral("ファイルは %1 バイト、記録では %2 バイトです")
            .arg(file.size)
            .arg(file.recorded_size);
    case Cause::ContentDiffers:
        return QStringLiteral("内容が記録（SHA-256）と違います");
    }
    return {};
}

// An empty list means the check found nothing to report.
QStringList restore_problems(const RestoreCheck& check) {
    QStringList problems;
    if (check.record_unreadable) {
        problems.append(
            QStringLiteral("%1 を読めません：%2")
                .arg(check.record_problem.file_name, record_problem_text(check.record_problem)));
        // An unreadable record is reported alone; the end line and the damaged files are not
        // looked at.
        return problems;
    }
    // A missing end line does not stop the report, so the damaged files still follow it.
    if (check.unended)
        problems.append(QStringLiteral("%1 がありません：バックアップが終わっていません")
                            .arg(QLatin1String(kManifestName)));
    for (const DamagedFile& file : check.damaged)
        problems.append(QStringLiteral("%1：%2").arg(file.shown, damage_text(file)));
    return problems;
}

} // namespace korinte
