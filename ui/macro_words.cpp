/*
 * Composes the window's texts for the backup and restore macros from their outcomes, plans and
 * checks. Each closing message begins with the matching status line, so the monitor and the
 * message box agree, and adds indented lines for folders and failures. The helpers above the
 * methods pick the headline and cap the failure list. Nothing is stored between calls.
 */
#include "ui/macro_words.h"

#include "link/failure.h"
#include "ui/backup_words.h"
#include "ui/failure_text.h"

#include <QDir>

namespace korinte {

namespace {

// Keeps a message box within the screen when many files fail.
constexpr int kFailuresShown = 10;

// Each entry starts with its own line break, so the result is appended directly and no failures
// add nothing. With 13 failures, ten are listed and the last line counts the other 3; exactly ten
// get no such line.
QString failure_lines(const QStringList& failures) {
    QString text;
    for (qsizetype i = 0; i < failures.size() && i < kFailuresShown; ++i)
        text += QStringLiteral("\n　") + failures[i];
    if (failures.size() > kFailuresShown)
        text += QStringLiteral("\n　ほか %1 件").arg(failures.size() - kFailuresShown);
    return text;
}

// How the transfer ended outranks failed files: partly matters only for Complete, and an empty
// partly means that nothing failed. A cancelled run with two failures therefore still reads as
// cancelled.
QString end_head(TransferEnd end, const QString& local_error, const QString& done,
                 const QString& partly) {
    switch (end) {
    case TransferEnd::Cancelled:
        return cancelled_status();
    case TransferEnd::NoAnswer:
        return no_answer_status();
    case TransferEnd::Refused:
        return QStringLiteral("■ザウルスが拒否しました");
    case TransferEnd::LocalError:
        // A cause may run over several lines, but a status line has room for one, so only the text
        // before the first line break is used.
        return QStringLiteral("■") + local_error.section(QLatin1Char('\n'), 0, 0);
    case TransferEnd::Complete:
        break;
    }
    return partly.isEmpty() ? done : partly;
}

// Any macro other than kCopyDrive gets the full backup's name.
QString macro_name(BackupMacro macro) {
    return macro == BackupMacro::kCopyDrive ? QStringLiteral("ZAU->PC")
                                            : QStringLiteral("完全ﾊﾞｯｸｱｯﾌﾟ");
}

} // namespace

// Below one minute the time is rounded to a tenth: 12345 ms gives 12.3秒. From 60000 ms on,
// fractions are cut and seconds padded to two digits: 65999 ms gives 1分05秒.
QString duration_text(qint64 ms) {
    if (ms < 60'000)
        return QStringLiteral("%1秒").arg(static_cast<double>(ms) / 1000.0, 0, 'f', 1);
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString WindowMacroWords::bad_drive(const QString& drive) const {
    return QStringLiteral("■ドライブ名が正しくありません：") + drive;
}

QString WindowMacroWords::folder_not_made(const QString& root) const {
    // Only the folder is known here, so the last field stays empty; response_not_saved has the
    // system's reason and leaves the path empty instead.
    return file_problem_message({FileAction::kMakeFolder, root, {}});
}

QString WindowMacroWords::response_not_saved(const QString& system_error) const {
    return file_problem_message({FileAction::kSave, {}, system_error});
}

QString WindowMacroWords::no_files_on_drive(const QString& drive) const {
    return QStringLiteral("■ドライブ %1 にファイルがありません").arg(drive);
}

QString WindowMacroWords::continue_question(const QString& folder) const {
    return QStringLiteral("■前回の完全ﾊﾞｯｸｱｯﾌﾟは完了していません\n　") +
           QDir::toNativeSeparators(folder) + QStringLiteral("\n続きから再開しますか？");
}

// The text itself explains what いいえ does, so the caller must treat that answer as receiving every
// file.
QString WindowMacroWords::changed_only_question(const QString& folder) const {
    return QStringLiteral("■前回の完全ﾊﾞｯｸｱｯﾌﾟ以降に変わったファイルだけを受信しますか？\n　") +
           QDir::toNativeSeparators(folder) +
           QStringLiteral("\n　変わっていないファイルはそこから写します"
                          "\n　「いいえ」ですべてのファイルを受信します");
}

QString WindowMacroWords::backup_title() const {
    return QStringLiteral("完全ﾊﾞｯｸｱｯﾌﾟ");
}

// The counts follow whichever headline was chosen, so a cancelled or refused run still tells how
// much was saved.
QString WindowMacroWords::backup_status_line(const BackupOutcome& outcome,
                                             BackupMacro macro) const {
    const QString what = macro_name(macro);
    const QString head = end_head(outcome.end, backup_stop_text(outcome.stopped_by),
                                  QStringLiteral("■") + what + QStringLiteral("完了"),
                                  outcome.files_failed > 0
                                      ? QStringLiteral("■") + what + QStringLiteral("：失敗あり")
                                      : QString());
    // The arg() calls bind to the literal before head is joined on, so a percent sign in an error
    // text is not taken for a placeholder.
    return head + QStringLiteral("　保存 %1 ファイル %2 バイト　失敗 %3　%4")
                      .arg(outcome.files_saved)
                      .arg(outcome.bytes_saved)
                      .arg(outcome.files_failed)
                      .arg(duration_text(outcome.elapsed_ms));
}

QString WindowMacroWords::backup_message(const BackupOutcome& outcome, BackupMacro macro) const {
    QString text = backup_status_line(outcome, macro);
    text += QStringLiteral("\n　保存先：") + QDir::toNativeSeparators(outcome.folder);
    // Files kept from an earlier run and files copied from a previous backup get a line only when
    // there are some.
    if (outcome.files_kept > 0)
        text += QStringLiteral("\n　前回受信済み %1 ファイル").arg(outcome.files_kept);
    if (outcome.files_taken > 0)
        text +=
            QStringLiteral("\n　前回のバックアップから写したファイル %1").arg(outcome.files_taken);
    text += failure_lines(backup_failure_lines(outcome));
    // Offers to continue whenever the outcome is not complete.
    if (!outcome.complete())
        text += QStringLiteral("\n　もう一度「完全ﾊﾞｯｸｱｯﾌﾟ」を押すと続きから再開できます");
    return text;
}

// Lists the check's problems under the same limit of ten as failures.
QString WindowMacroWords::restore_refused(const QString& folder, const RestoreCheck& check) const {
    return QStringLiteral("■このフォルダはレストアできません（何も送っていません）\n　") +
           QDir::toNativeSeparators(folder) + failure_lines(restore_problems(check));
}

QString WindowMacroWords::nothing_to_restore(const QString& folder) const {
    return QStringLiteral("■このバックアップには戻すファイルがありません\n　") +
           QDir::toNativeSeparators(folder);
}

// The byte count and drives come from the plan, before anything is written. Several drives are
// joined into one text, such as C, D. An incomplete backup adds a warning, and the question itself
// stays last.
QString WindowMacroWords::restore_question(const RestorePlan& plan) const {
    QString question = QStringLiteral("■%1 ファイル（%2 バイト）をドライブ %3 に書き込みます\n"
                                      "　同じ名前のファイルは上書きされます")
                           .arg(plan.files.size())
                           .arg(plan.total_bytes)
                           .arg(plan.drives.join(QStringLiteral(", ")));
    if (!plan.complete)
        question += QStringLiteral("\n　このバックアップは完了していません"
                                   "（受信できたファイルだけを戻します）");
    return question + QStringLiteral("\n本当にレストアしますか？");
}

QString WindowMacroWords::restore_question_title() const {
    return QStringLiteral("レストアの確認");
}

QString WindowMacroWords::restore_status_line(const RestoreOutcome& outcome) const {
    // One file in any of the three groups is enough to replace the plain success headline.
    const bool partly = outcome.failed + outcome.mismatched + outcome.unchecked > 0;
    const QString head =
        end_head(outcome.end, restore_stop_text(outcome), QStringLiteral("■完全ﾚｽﾄｱ完了"),
                 partly ? QStringLiteral("■完全ﾚｽﾄｱ：失敗あり") : QString());
    return head + QStringLiteral("　復元 %1　失敗 %2　不一致 %3　%4")
                      .arg(outcome.restored)
                      .arg(outcome.failed + outcome.unchecked)
                      .arg(outcome.mismatched)
                      .arg(duration_text(outcome.elapsed_ms));
}

// The folder is passed in separately and shown as the backup the files came from.
QString WindowMacroWords::restore_message(const RestoreOutcome& outcome,
                                          const QString& folder) const {
    return restore_status_line(outcome) + QStringLiteral("\n　元のバックアップ：") +
           QDir::toNativeSeparators(folder) + failure_lines(restore_failure_lines(outcome));
}

} // namespace korinte
