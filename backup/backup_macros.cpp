#include "backup/backup_macros.h"

#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/backup_view.h"
#include "backup/drive_listing.h"
#include "files/file_failure.h"
#include "link/cp932.h"
#include "link/failure.h"
#include "link/serial_channel.h"
#include "pclink/bench_view.h"
#include "services/dialogs.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace korinte {

namespace {

constexpr int kFailuresShown = 10;

QString failure_lines(const QStringList& failures) {
    QString text;
    for (qsizetype i = 0; i < failures.size() && i < kFailuresShown; ++i)
        text += QStringLiteral("\n　") + failures[i];
    if (failures.size() > kFailuresShown)
        text += QStringLiteral("\n　ほか %1 件").arg(failures.size() - kFailuresShown);
    return text;
}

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
        return QStringLiteral("■") + local_error.section(QLatin1Char('\n'), 0, 0);
    case TransferEnd::Complete:
        break;
    }
    return partly.isEmpty() ? done : partly;
}

} // namespace

QString duration_text(qint64 ms) {
    if (ms < 60'000)
        return QStringLiteral("%1秒").arg(static_cast<double>(ms) / 1000.0, 0, 'f', 1);
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString backup_status_line(const BackupOutcome& outcome, const QString& what) {
    const QString head = end_head(
        outcome.end, outcome.local_error, QStringLiteral("■") + what + QStringLiteral("完了"),
        outcome.files_failed > 0 ? QStringLiteral("■") + what + QStringLiteral("：失敗あり")
                                 : QString());
    return head + QStringLiteral("　保存 %1 ファイル %2 バイト　失敗 %3　%4")
                      .arg(outcome.files_saved)
                      .arg(outcome.bytes_saved)
                      .arg(outcome.files_failed)
                      .arg(duration_text(outcome.elapsed_ms));
}

QString backup_message(const BackupOutcome& outcome, const QString& what) {
    QString text = backup_status_line(outcome, what);
    text += QStringLiteral("\n　保存先：") + QDir::toNativeSeparators(outcome.folder);
    if (outcome.files_kept > 0)
        text += QStringLiteral("\n　前回受信済み %1 ファイル").arg(outcome.files_kept);
    if (outcome.files_taken > 0)
        text +=
            QStringLiteral("\n　前回のバックアップから写したファイル %1").arg(outcome.files_taken);
    text += failure_lines(outcome.failures);
    if (!outcome.complete())
        text += QStringLiteral("\n　もう一度「完全ﾊﾞｯｸｱｯﾌﾟ」を押すと続きから再開できます");
    return text;
}

QString restore_status_line(const RestoreOutcome& outcome) {
    const bool partly = outcome.failed + outcome.mismatched + outcome.unchecked > 0;
    const QString head = end_head(outcome.end, outcome.local_error, QStringLiteral("■完全ﾚｽﾄｱ完了"),
                                  partly ? QStringLiteral("■完全ﾚｽﾄｱ：失敗あり") : QString());
    return head + QStringLiteral("　復元 %1　失敗 %2　不一致 %3　%4")
                      .arg(outcome.restored)
                      .arg(outcome.failed + outcome.unchecked)
                      .arg(outcome.mismatched)
                      .arg(duration_text(outcome.elapsed_ms));
}

BackupMacros::BackupMacros(SerialChannel& channel, DeviceOperations& device, BenchView& bench,
                           MonitorView& monitor, Dialogs& dialogs, BackupView& view, Paths paths)
    : channel_(channel), device_(device), bench_(bench), monitor_(monitor), dialogs_(dialogs),
      view_(view), paths_(std::move(paths)), ctx_{channel_, bench_, monitor_, device_, &bench_} {}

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
        if (!wire)
            continue;
        const DriveListing listing = list_drive(device_, paths_.response_path, *wire);
        if (listing.state == DriveListing::State::Failed)
            return; // as the RFF command, the response display tells how far it got
        if (listing.state == DriveListing::State::Absent)
            continue;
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
        if (!response.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            response.write(last_raw) != last_raw.size() || !response.flush())
            channel_.report_failure(Failure::file_failed(
                {FileAction::kSave, paths_.response_path, response.errorString()}));
        bench_.show_response(BenchResponse::of(BenchResponseKind::kListed));
    }
    view_.show_details(details);
}

void BackupMacros::copy_drive() {
    const QString drive = bench_.drive_text();
    const std::optional<QString> drive_folder = drive_folder_name(drive);
    if (!drive_folder || !to_cp932(drive)) {
        dialogs_.message(QStringLiteral("■ドライブ名が正しくありません：") + drive);
        return;
    }
    const std::optional<QString> folder = create_copy_folder(copy_root(), *drive_folder, now_());
    if (!folder) {
        channel_.report_failure(Failure::file_failed({FileAction::kMakeFolder, copy_root(), {}}));
        return;
    }
    BackupRequest request;
    request.drives = {drive};
    request.folder = *folder;
    request.full_backup = false;
    request.response_path = paths_.response_path;
    const BackupOutcome outcome = run_backup(ctx_, request);
    if (outcome.files_saved == 0 && outcome.files_failed == 0)
        QDir(*folder).removeRecursively();
    if (outcome.end == TransferEnd::Complete && outcome.drives_present == 0) {
        close_monitor(QStringLiteral("■ドライブ %1 にファイルがありません").arg(drive),
                      QStringLiteral("■ドライブ %1 にファイルがありません").arg(drive));
        return;
    }
    if (outcome.complete())
        bench_.show_response(BenchResponse::of(BenchResponseKind::kReceived));
    close_monitor(backup_status_line(outcome, QStringLiteral("ZAU->PC")),
                  backup_message(outcome, QStringLiteral("ZAU->PC")));
}

void BackupMacros::full_backup() {
    BackupRequest request;
    request.drives = view_.drive_items();
    if (const std::optional<UnfinishedBackup> unfinished = newest_unfinished_backup(backup_root());
        unfinished &&
        view_.ask_yes_by_default(QStringLiteral("■前回の完全ﾊﾞｯｸｱｯﾌﾟは完了していません\n　") +
                                     QDir::toNativeSeparators(unfinished->folder) +
                                     QStringLiteral("\n続きから再開しますか？"),
                                 QStringLiteral("完全ﾊﾞｯｸｱｯﾌﾟ"))) {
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
        if (reference &&
            dialogs_.confirm(QStringLiteral("■前回の完全ﾊﾞｯｸｱｯﾌﾟ以降に変わったファイルだけを"
                                            "受信しますか？\n　") +
                                 QDir::toNativeSeparators(reference->folder) +
                                 QStringLiteral("\n　変わっていないファイルはそこから写します"
                                                "\n　「いいえ」ですべてのファイルを受信します"),
                             QStringLiteral("完全ﾊﾞｯｸｱｯﾌﾟ")))
            request.reference = std::move(reference);
        const std::optional<QString> folder = create_backup_folder(backup_root(), now_());
        if (!folder) {
            channel_.report_failure(
                Failure::file_failed({FileAction::kMakeFolder, backup_root(), {}}));
            return;
        }
        request.folder = *folder;
    }
    const bool fresh_folder = !request.earlier;
    bench_.show_response(BenchResponse::of(BenchResponseKind::kBackingUp));
    const BackupOutcome outcome = run_backup(ctx_, request);
    if (fresh_folder && !outcome.listed_any && outcome.end != TransferEnd::Cancelled)
        discard_unlisted_backup(request.folder);
    if (outcome.complete())
        bench_.show_response(BenchResponse::of(BenchResponseKind::kBackedUp));
    close_monitor(backup_status_line(outcome, QStringLiteral("完全ﾊﾞｯｸｱｯﾌﾟ")),
                  backup_message(outcome, QStringLiteral("完全ﾊﾞｯｸｱｯﾌﾟ")));
}

void BackupMacros::full_restore() {
    QStringList candidates;
    for (const BackupFolder& folder : backup_folders(backup_root()))
        candidates.append(folder.path);
    const std::optional<QString> chosen = view_.choose_backup_folder(backup_root(), candidates);
    if (!chosen)
        return;
    const RestoreCheck check = check_backup_folder(*chosen);
    if (!check.plan) {
        dialogs_.message(
            QStringLiteral("■このフォルダはレストアできません（何も送っていません）\n　") +
            QDir::toNativeSeparators(*chosen) + failure_lines(check.problems));
        return;
    }
    const RestorePlan& plan = *check.plan;
    if (plan.files.isEmpty()) {
        dialogs_.message(QStringLiteral("■このバックアップには戻すファイルがありません\n　") +
                         QDir::toNativeSeparators(*chosen));
        return;
    }
    QString question = QStringLiteral("■%1 ファイル（%2 バイト）をドライブ %3 に書き込みます\n"
                                      "　同じ名前のファイルは上書きされます")
                           .arg(plan.files.size())
                           .arg(plan.total_bytes)
                           .arg(plan.drives.join(QStringLiteral(", ")));
    if (!plan.complete)
        question += QStringLiteral("\n　このバックアップは完了していません"
                                   "（受信できたファイルだけを戻します）");
    question += QStringLiteral("\n本当にレストアしますか？");
    if (!dialogs_.confirm(question, QStringLiteral("レストアの確認")))
        return;
    bench_.show_response(BenchResponse::of(BenchResponseKind::kRestoring));
    const RestoreOutcome outcome = run_restore(ctx_, plan, paths_.response_path);
    if (outcome.end == TransferEnd::Complete && outcome.restored == plan.files.size())
        bench_.show_response(BenchResponse::of(BenchResponseKind::kRestored));
    const QString status = restore_status_line(outcome);
    close_monitor(status, status + QStringLiteral("\n　元のバックアップ：") +
                              QDir::toNativeSeparators(*chosen) + failure_lines(outcome.failures));
}

} // namespace korinte
