#include "backup/device_restore.h"

#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/drive_listing.h"
#include "backup/failure_text.h"
#include "backup/manifest.h"
#include "link/cp932.h"
#include "link/monitor_view.h"
#include "link/serial_channel.h"
#include "pclink/device_operations.h"
#include "pclink/transfer_view.h"
#include "services/core_text.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <limits>

namespace korinte {

namespace {

void update(MonitorView& monitor, MonitorMode mode, qint32 total_bytes, qint32 count,
            qint16 total_count) {
    qint32 bytes = 0;
    monitor.update_monitor(mode, bytes, total_bytes, count, total_count);
}

// The path of a recorded file when it is a plain file inside the backup folder reached without
// any symbolic link.
std::optional<QString> plain_file_inside(const BackupLayout& layout, const QString& drive_folder,
                                         const QByteArray& device_name, QString& why) {
    const QString canonical_root = QFileInfo(layout.folder()).canonicalFilePath();
    if (QFileInfo(layout.drive(drive_folder)).isSymLink()) {
        why = core_text("フォルダ %1 がリンクです").arg(drive_folder);
        return std::nullopt;
    }
    const std::optional<QString> path = layout.file(drive_folder, device_name);
    if (!path) {
        why = core_text("バックアップフォルダの外にあります");
        return std::nullopt;
    }
    const QFileInfo info(*path);
    if (info.isSymLink()) {
        why = core_text("リンクです");
        return std::nullopt;
    }
    if (!info.exists()) {
        why = core_text("ファイルがありません");
        return std::nullopt;
    }
    if (!info.isFile()) {
        why = core_text("普通のファイルではありません");
        return std::nullopt;
    }
    if (canonical_root.isEmpty() ||
        !info.canonicalFilePath().startsWith(canonical_root + QLatin1Char('/'))) {
        why = core_text("バックアップフォルダの外にあります");
        return std::nullopt;
    }
    return info.absoluteFilePath();
}

} // namespace

RestoreCheck check_backup_folder(const QString& folder) {
    RestoreCheck check;
    QString why;
    const BackupLayout layout(folder);
    const QString manifest_name = QLatin1String(kManifestName);
    if (QFileInfo(layout.manifest()).isSymLink()) {
        check.problems.append(core_text("%1 がリンクです").arg(manifest_name));
        return check;
    }
    const std::optional<Manifest> manifest = read_manifest(layout.manifest(), &why);
    if (!manifest) {
        check.problems.append(core_text("%1 を読めません：%2").arg(manifest_name, why));
        return check;
    }
    RestorePlan plan;
    plan.folder = folder;
    plan.complete = manifest->complete;
    QSet<QString> seen;
    for (const ManifestEntry& entry : manifest->entries) {
        if (entry.state == ManifestEntry::State::Failed)
            ++plan.failed_rows;
        if (entry.state != ManifestEntry::State::Ok)
            continue;
        const QString shown = entry.drive + QLatin1Char(':') + printable_name(entry.device_name);
        const auto problem = [&](const QString& text) {
            check.problems.append(core_text("%1：%2").arg(shown, text));
        };
        if (!is_restorable_device_name(entry.device_name)) {
            problem(core_text("ザウルスのファイル名（8.3）ではありません"));
            continue;
        }
        // The device knows its drives in upper case: "s1" and "S1" are one drive.
        const QString key = entry.drive.toUpper() + QLatin1Char(':') +
                            QString::fromLatin1(entry.device_name.toHex());
        if (seen.contains(key)) {
            problem(core_text("二度記録されています"));
            continue;
        }
        seen.insert(key);
        QString file_why;
        const std::optional<QString> path =
            plain_file_inside(layout, entry.drive, entry.device_name, file_why);
        if (!path) {
            problem(file_why);
            continue;
        }
        const std::optional<FileDigest> digest = file_digest(*path);
        if (!digest) {
            problem(core_text("読めません"));
            continue;
        }
        if (entry.listed_size >= 0 && entry.listed_size != entry.received_size) {
            problem(core_text("記録の一覧の大きさ %1 バイトと受信した大きさ %2 バイトが違います")
                        .arg(entry.listed_size)
                        .arg(entry.received_size));
            continue;
        }
        if (digest->size != entry.received_size) {
            problem(core_text("ファイルは %1 バイト、記録では %2 バイトです")
                        .arg(digest->size)
                        .arg(entry.received_size));
            continue;
        }
        if (digest->sha256 != entry.sha256) {
            problem(core_text("内容が記録（SHA-256）と違います"));
            continue;
        }
        const QString drive = entry.drive.toUpper() + QLatin1Char(':');
        if (!plan.drives.contains(drive))
            plan.drives.append(drive);
        plan.files.append(
            {drive, entry.device_name, from_cp932(entry.device_name), *path, digest->size});
        plan.total_bytes += digest->size;
    }
    if (check.problems.isEmpty())
        check.plan = std::move(plan);
    return check;
}

RestoreOutcome run_restore(TransferContext& ctx, const RestorePlan& plan,
                           const QString& response_path) {
    RestoreOutcome outcome;
    const qint64 started = ctx.channel.clock().monotonic_ms();
    update(ctx.monitor, MonitorMode::kSendStart, monitor_bytes(plan.total_bytes), 0,
           monitor_count(plan.files.size()));
    ctx.bench.show_panel(Panel::kMonitor);

    for (const RestoreFile& file : plan.files)
        outcome.files.append({&file, RestoredFile::State::NotSent, core_text("送っていません")});
    QList<const RestoreFile*> sent;
    qsizetype next = 0;
    for (; next < plan.files.size(); ++next) {
        const RestoreFile& file = plan.files[next];
        update(ctx.monitor, MonitorMode::kSendProgress, 0, 1, 0);
        ctx.bench.set_file_name_line(core_text("送信ファイル名：%1").arg(file.drive + file.name));
        const bool ok =
            ctx.device.send(file.local_path, to_cp932(file.drive).value_or(QByteArray())).ok;
        const Failure failure = ctx.channel.failure();
        QString local_error;
        if (!ok && failure.cause == FailureCause::kFileError)
            local_error = failure.text;
        else if (!ok && failure.cause == FailureCause::kPortFailed)
            local_error = core_text("シリアルポートを開けません");
        if (ok) {
            sent.append(&file);
            outcome.bytes_sent += file.size;
            outcome.files[next] = {&file, RestoredFile::State::Unchecked,
                                   core_text("一覧で確かめられませんでした")};
            continue;
        }
        ++outcome.failed;
        const QString why = device_cause_text(failure.cause);
        const QString not_sent = why.isEmpty() ? core_text("送れませんでした")
                                               : core_text("送れませんでした（%1）").arg(why);
        outcome.failures.append(file.drive + file.name + QStringLiteral(": ") + not_sent);
        outcome.files[next] = {&file, RestoredFile::State::Failed, not_sent};
        const LinkFlags& flags = ctx.channel.flags();
        if (flags.cancel_requested || flags.timed_out) {
            outcome.end = flags.cancel_requested ? TransferEnd::Cancelled : TransferEnd::NoAnswer;
            break;
        }
        if (!local_error.isEmpty()) {
            outcome.end = TransferEnd::LocalError;
            outcome.local_error = local_error;
            break;
        }
    }
    for (++next; next < plan.files.size(); ++next) {
        ++outcome.failed;
        outcome.failures.append(
            core_text("%1: 送っていません").arg(plan.files[next].drive + plan.files[next].name));
    }
    if (outcome.end == TransferEnd::Complete)
        update(ctx.monitor, MonitorMode::kSendEnd, 0, 0, 0);

    // Each file sent must now be in its drive's listing with its size.
    if (!sent.isEmpty() && outcome.end == TransferEnd::Complete) {
        if (!ctx.channel.init_port(0)) {
            outcome.end = TransferEnd::LocalError;
            outcome.local_error = core_text("シリアルポートを開けません");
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
        ctx.bench.set_file_name_line(core_text("ファイル情報取得：%1").arg(drive));
        ctx.channel.discard_input();
        const DriveListing listing =
            list_drive(ctx.device, response_path, to_cp932(drive).value_or(QByteArray()));
        if (listing.state == DriveListing::State::Failed) {
            const LinkFlags& flags = ctx.channel.flags();
            outcome.end = flags.cancel_requested ? TransferEnd::Cancelled : TransferEnd::NoAnswer;
            break;
        }
        for (const RestoreFile* file : of_drive) {
            qint64 listed = -2;
            for (const ListedFile& l : listing.files)
                if (l.device_name == file->device_name)
                    listed = l.size;
            RestoredFile& result = outcome.files[file - plan.files.data()];
            if (listed == file->size) {
                ++outcome.restored;
                result.state = RestoredFile::State::Restored;
                result.cause.clear();
                continue;
            }
            ++outcome.mismatched;
            result.state = RestoredFile::State::Mismatched;
            result.cause = listed == -2 ? core_text("送った後の一覧にありません")
                                        : core_text("一覧では %1 バイト、送ったのは %2 バイト")
                                              .arg(listed)
                                              .arg(file->size);
            outcome.failures.append(file->drive + file->name + QStringLiteral(": ") + result.cause);
        }
    }
    // Files sent whose drive could not be listed again are neither confirmed nor refused.
    outcome.unchecked = static_cast<int>(sent.size()) - outcome.restored - outcome.mismatched;
    if (outcome.unchecked > 0)
        outcome.failures.append(
            core_text("送った %1 ファイルは一覧で確かめられませんでした").arg(outcome.unchecked));
    outcome.elapsed_ms = ctx.channel.clock().monotonic_ms() - started;
    return outcome;
}

std::optional<RestorePlan> select_files(const RestorePlan& plan, const QStringList& names,
                                        QStringList* missing) {
    RestorePlan chosen = plan;
    chosen.files.clear();
    chosen.drives.clear();
    chosen.total_bytes = 0;
    chosen.failed_rows = 0;
    QStringList not_held;
    for (const QString& name : names) {
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        const QString drive = name.left(colon + 1).toUpper();
        const std::optional<QByteArray> wire = to_cp932(name.mid(colon + 1).toUpper());
        const RestoreFile* found = nullptr;
        for (const RestoreFile& file : plan.files)
            if (colon > 0 && wire && file.drive == drive && file.device_name == *wire)
                found = &file;
        if (!found) {
            not_held.append(name);
            continue;
        }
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
    case RestoredFile::State::NotSent:
        break;
    }
    return QStringLiteral("not-sent");
}

} // namespace korinte
