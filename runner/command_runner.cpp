/*
 * Runs the command buttons of the bench: a click comes in with a button index, and run() picks the
 * action for it. Apart from leaving the bench, every action first passes common_start(), which
 * clears the response display and opens the port. Single commands and listings then go straight to
 * the device, while the multi-file commands take their rows from the file list, announce totals to
 * the monitor and work row by row until the first failure. One running_ flag covers the whole
 * command, so a second click is refused until the first has ended.
 */
#include "runner/command_runner.h"

#include "backup/backup_macros.h"
#include "datacomm/data_wizard.h"
#include "files/file_error_codes.h"
#include "link/cp932.h"
#include "link/monitor_view.h"
#include "link/serial_channel.h"
#include "pclink/bench_view.h"
#include "pclink/command_buttons.h"
#include "pclink/device_names.h"
#include "pclink/device_operations.h"
#include "pclink/download.h"
#include "services/dialogs.h"

#include <algorithm>
#include <limits>

namespace korinte {

namespace {

const QString kSelectFromListing =
    QStringLiteral("■RFF でザウルス内部ファイル一覧を取得して下さい。\n"
                   "　ファイル一覧で削除したいファイルを選択して下さい。\n"
                   "　Ctrlキーを押しながらファイルを指定すると、複数ファイル指定ができます。");
void update(MonitorView& monitor, MonitorMode mode, qint32 total_bytes, qint32 count,
            qint16 total_count) {
    // The byte count handed on is zero in each call made through here; these calls carry only the
    // totals and the file count.
    qint32 bytes = 0;
    monitor.update_monitor(mode, bytes, total_bytes, count, total_count);
}

// Enables the bench again however the command ends.
class RunningCommand {
public:
    // The flag goes up before the buttons are disabled, and the destructor works in reverse. A
    // click that arrives while either call changes the buttons therefore still finds running_ true
    // and is refused.
    RunningCommand(BenchView& bench, bool& running) : bench_(bench), running_(running) {
        running_ = true;
        bench_.set_commands_enabled(false);
    }
    ~RunningCommand() {
        bench_.set_commands_enabled(true);
        running_ = false;
    }
    // A copy would enable the bench and clear the flag when it was destroyed, while the command
    // was still running.
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;

private:
    BenchView& bench_;
    bool& running_;
};

} // namespace

CommandRunner::CommandRunner(SerialChannel& channel, DeviceOperations& device, BenchView& bench,
                             MonitorView& monitor, Dialogs& dialogs, Paths paths,
                             const Settings& settings, DataWizard& data)
    : channel_(channel), device_(device), bench_(bench), monitor_(monitor), dialogs_(dialogs),
      paths_(std::move(paths)), settings_(settings), data_(data) {}

void CommandRunner::cmd_cmd_Click(int index) {
    if (running_)
        return;
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before run() starts.
    const RunningCommand guard(bench_, running_);
    run(index);
}

void CommandRunner::run(int index) {
    const std::optional<CommandButton> button = button_at(index);
    if (button == CommandButton::kClose) {
        close_bench();
        return;
    }
    // A button without an action, and an index without a button, run the common start alone.
    if (!common_start() || !button)
        return;
    // The six single-command buttons dereference row.command without a test, so their rows in the
    // button table must hold a command.
    const ButtonRow& row = button_row(*button);
    switch (*button) {
    case CommandButton::kCfv:
    case CommandButton::kCff:
    case CommandButton::kCfd:
    case CommandButton::kCfc:
    case CommandButton::kCfu:
    case CommandButton::kCle:
        single_command(*row.command);
        break;
    case CommandButton::kCheck:
        check();
        break;
    case CommandButton::kList:
        list();
        break;
    case CommandButton::kDownload:
        download_send_list();
        break;
    case CommandButton::kDelete:
        delete_selected();
        break;
    case CommandButton::kUpload:
        upload_selected();
        break;
    case CommandButton::kSelectAndDownload:
        select_and_download();
        break;
    case CommandButton::kListEveryDrive:
    case CommandButton::kCopyDrive:
    case CommandButton::kFullBackup:
    case CommandButton::kFullRestore:
        // The constructor takes no macro object, so macros_ may be null; these buttons then do no
        // more than the common start.
        if (macros_ != nullptr)
            macros_->run_macro(*button);
        break;
    case CommandButton::kDataSend:
        send_data();
        break;
    case CommandButton::kDataReceive:
        receive_data();
        break;
    // kClose has already returned above and is listed only to complete the switch; the other two
    // buttons end after the common start.
    case CommandButton::kSendCancel:
    case CommandButton::kClose:
    case CommandButton::kKaraZaurusOpening:
        break;
    }
}

// False means that the port did not open, and run() then stops before any action.
bool CommandRunner::common_start() {
    bench_.show_response(BenchResponse::of(BenchResponseKind::kCleared));
    return device_.open().ok;
}

void CommandRunner::single_command(DeviceCommand command) {
    // The command name is shown before the exchange starts, so the display already names the
    // command when the device is asked; the answer follows in a second call.
    bench_.show_response(BenchResponse::exchange(command_name(command)));
    const DeviceResult<QByteArray> answer = device_.command(command);
    bench_.show_response(BenchResponse::answer(answer.value));
}

// The drive and pattern boxes as the device's bytes; nullopt, after a message, when one has none.
std::optional<std::pair<QByteArray, QByteArray>> CommandRunner::drive_and_pattern() {
    const std::optional<QByteArray> drive = device_text(bench_.drive_text());
    if (!drive)
        return std::nullopt;
    // Only the pattern is put in upper case, so "*.txt" goes out as "*.TXT"; the drive is
    // converted as typed. The drive comes first, so when neither text can be converted only the
    // drive is reported.
    const std::optional<QByteArray> pattern = device_text(bench_.pattern_text().toUpper());
    if (!pattern)
        return std::nullopt;
    return std::pair{*drive, *pattern};
}

// The answer shows in the response display; nothing else follows it.
void CommandRunner::check() {
    if (const auto boxes = drive_and_pattern())
        device_.check(boxes->first, boxes->second);
}

// The listing fills the file list and the response file.
void CommandRunner::list() {
    if (const auto boxes = drive_and_pattern())
        device_.list(boxes->first, boxes->second, paths_.response_path);
}

// Works in two passes over one snapshot of the file list: the first checks names and adds up
// sizes, the second sends. A failure in the first pass is reported through the channel, as the
// monitor panel is not up yet; one in the second ends in the monitor's status line.
void CommandRunner::download_send_list() {
    const QList<FileListEntry> entries = bench_.file_entries();
    if (entries.isEmpty()) {
        dialogs_.message(QStringLiteral("■転送するファイルを選択して下さい"));
        return;
    }
    const std::optional<QByteArray> drive = device_text(bench_.drive_text());
    if (!drive)
        return;
    bench_.show_response(BenchResponse::of(BenchResponseKind::kSending));

    // Every file is checked before anything is sent.
    qint64 total = 0;
    for (const FileListEntry& entry : entries) {
        const SendFileCheck check = check_file_to_send(entry.text);
        // A missing file or bad name is reported as a failed search, without a cause; other codes
        // are reported as a failed read together with the cause found by the check.
        if (check.code == file_error::kFileNotFound || check.code == file_error::kBadFileName) {
            channel_.report_file_failure({FileAction::kFindSelected, entry.text, {}});
            return;
        }
        if (check.code != file_error::kNone) {
            channel_.report_file_failure({FileAction::kRead, entry.text, check.cause});
            return;
        }
        // The converted name is not kept. The test only makes sure that a name the device cannot
        // take stops the command before the first file goes out.
        if (!download_device_name(entry.text, *drive)) {
            channel_.report_file_failure({FileAction::kEncodeName, base_name(entry.text), {}});
            return;
        }
        total += check.size;
    }

    // The sum is kept in 64 bits because the monitor takes a qint32: three files of 1,000,000,000
    // bytes make 3,000,000,000, past its limit of 2,147,483,647. Both totals therefore go through
    // a conversion first.
    update(monitor_, MonitorMode::kSendStart, monitor_bytes(total), 0,
           monitor_count(entries.size()));
    bench_.show_panel(Panel::kMonitor);
    for (int row = 0; row < entries.size(); ++row) {
        update(monitor_, MonitorMode::kSendProgress, 0, 1, 0);
        bench_.move_to_row(row);
        bench_.set_row_selected(row, true);
        const QString& path = entries[row].text;
        bench_.show_step(TransferStep::kSending, path);
        // The first failed file ends the command; the rows after it are neither selected nor sent.
        if (const DeviceStatus sent = device_.send(path, *drive); !sent.ok) {
            close_monitor_after_failure(sent.failure);
            return;
        }
    }
    update(monitor_, MonitorMode::kSendEnd, 0, 0, 0);
    close_monitor(QStringLiteral("■送信は正常に完了しました"));
    bench_.show_response(BenchResponse::of(BenchResponseKind::kSent));
}

// "PC->ZAU" of the macros: a file chosen as "転送ﾌｧｲﾙ選択" does, then the send list downloaded.
void CommandRunner::select_and_download() {
    QString chosen;
    if (!bench_.pick_file(send_list_filter(), kSendListFilterIndex, chosen))
        return;
    const QList<FileListEntry> entries = bench_.file_entries();
    if (!entries.isEmpty() && !is_pc_path(entries.first().text))
        bench_.clear_file_list(); // a device listing gives way to the send list
    // The chosen file joins any PC files already listed, and the download sends the whole list:
    // with two files there before, three are sent.
    bench_.add_file_list_line({chosen, {}});
    download_send_list();
}

void CommandRunner::delete_selected() {
    if (!dialogs_.confirm(QStringLiteral("■削除したファイルは元に戻りません\n本当に削除しますか？"),
                          QStringLiteral("削除の確認")))
        return;
    const QList<FileListEntry> entries = bench_.file_entries();
    const std::optional<QByteArray> drive = listing_drive(entries);
    if (!drive)
        return;
    // A row loses its selection only once its file is deleted. After a failure the failed row and
    // those still to come remain selected, so running the command again picks up from there.
    for (const int row : bench_.selected_rows()) {
        bench_.move_to_row(row);
        if (!device_.remove(*drive, dos_name(entries[row])).ok)
            return;
        bench_.set_row_selected(row, false);
    }
    bench_.show_response(BenchResponse::of(BenchResponseKind::kDeleted));
}

// Fetches the selected files one by one. The entries and rows are copies taken before the first
// transfer, so the row numbers keep matching the entries while events run and selections are
// cleared inside the loop.
void CommandRunner::upload_selected() {
    const QList<FileListEntry> entries = bench_.file_entries();
    const std::optional<QByteArray> drive = listing_drive(entries);
    if (!drive)
        return;
    const QList<int> rows = bench_.selected_rows();
    QList<FileListEntry> selected;
    for (const int row : rows)
        selected.append(entries[row]);
    int count = 0;
    const qint64 total = selected_total_size(selected, count);

    bench_.show_panel(Panel::kMonitor);
    update(monitor_, MonitorMode::kReceiveStart, monitor_bytes(total), 0, monitor_count(count));
    for (const int row : rows) {
        bench_.move_to_row(row);
        update(monitor_, MonitorMode::kReceiveProgress, 0, 1, 0);
        const QByteArray device_name = dos_name(entries[row]);
        const QString shown_name = from_cp932(device_name);
        bench_.show_step(TransferStep::kReceiving, shown_name);
        const std::optional<QString> path = writable_local_path(device_name, shown_name);
        if (!path) {
            // No status came from the device here, so the reason is taken from the channel, where
            // writable_local_path() left it before returning nullopt.
            close_monitor_after_failure(channel_.failure());
            return;
        }
        bench_.show_response(BenchResponse::file_name(shown_name));
        // Pending events run before the fetch begins; running_ is still set, so a command click
        // among them is refused.
        channel_.let_events_run();
        if (const DeviceStatus fetched = device_.fetch(*drive, device_name, *path); !fetched.ok) {
            close_monitor_after_failure(fetched.failure);
            return;
        }
        bench_.set_row_selected(row, false);
    }
    bench_.show_response(BenchResponse::of(BenchResponseKind::kReceived));
    close_monitor(QStringLiteral("■受信は正常に完了しました"));
}

void CommandRunner::send_data() {
    QString chosen;
    if (!bench_.pick_file(
            QStringLiteral("ZRS TEXT File (*.ZRS;*.TXT)|*.ZRS;*.TXT|All Files(*.*)|*.*|"), 1,
            chosen))
        return;
    bench_.show_step(TransferStep::kSending, chosen);
    data_.send_data(chosen, settings_.TYPE != 0);
}

void CommandRunner::receive_data() {
    // The file name is appended without a separator, so app_dir must already end in one.
    const QString path = paths_.app_dir + QStringLiteral("rec_data.txt");
    bench_.show_step(TransferStep::kSavingTo, path);
    data_.receive_data(path, settings_.TYPE != 0);
}

// Leaving the bench needs no port: a port that will not open must not keep the user here.
void CommandRunner::close_bench() {
    // run() comes here before common_start(), so the response display is cleared here instead.
    bench_.show_response(BenchResponse::of(BenchResponseKind::kCleared));
    channel_.reset_link_flags();
    channel_.close_port();
    bench_.show_panel(Panel::kMain);
}

// The drive for a command on lines of a device listing; nullopt, after a message, when there
// are no lines or the drive has no device bytes.
std::optional<QByteArray> CommandRunner::listing_drive(const QList<FileListEntry>& entries) {
    // An empty list is answered before the drive is converted, so the user sees one message at
    // most.
    if (entries.isEmpty()) {
        dialogs_.message(kSelectFromListing);
        return std::nullopt;
    }
    return device_text(bench_.drive_text());
}

// The device's bytes for a drive or pattern; a text without them is refused with a message.
std::optional<QByteArray> CommandRunner::device_text(const QString& text) {
    std::optional<QByteArray> bytes = to_cp932(text);
    if (!bytes)
        channel_.report_failure(Failure::file_failed({FileAction::kEncodeName, text, {}}));
    return bytes;
}

// The local path for a device file: directly inside the working folder, under the device's
// name when that is a usable and writable local name, otherwise under a name the user gives.
// nullopt when the command stops; the failure record then says why.
std::optional<QString> CommandRunner::writable_local_path(const QByteArray& device_name,
                                                          const QString& shown_name) {
    std::optional<QString> name = local_name_for_device_name(device_name);
    for (;;) {
        // A name typed by the user goes through the same path and write checks as the device's own
        // name, and the loop repeats until one passes, the user cancels or another error turns up.
        const std::optional<QString> path =
            name ? local_path_in(paths_.app_dir, *name) : std::nullopt;
        const int code = path ? check_writable(*path) : file_error::kBadFileName;
        if (code == file_error::kNone)
            return path;
        if (code != file_error::kBadFileName && code != file_error::kPathAccess) {
            // Dereferencing path is valid here: without a path the code is kBadFileName, which
            // this branch excludes.
            channel_.report_file_failure({FileAction::kSaveChecked, *path, QString::number(code)});
            return std::nullopt;
        }
        // A bad name or refused access may be cured by another name, so these two ask again. The
        // box starts from the device's name each time, not from the last attempt.
        name = dialogs_.input(QStringLiteral("■保存用ファイル名が適切ではありません\n"
                                             "　ファイル名を変更して下さい"),
                              QStringLiteral("保存用ファイル名の入力"), shown_name);
        if (!name) {
            channel_.record_failure(FailureCause::kCancelled);
            return std::nullopt;
        }
    }
}

void CommandRunner::close_monitor(const QString& status) {
    bench_.set_cancel_closing();
    bench_.show_status(status);
}

// What stopped a multi-file command, in the monitor's status line, with the way back.
void CommandRunner::close_monitor_after_failure(const Failure& failure) {
    bench_.set_cancel_closing();
    bench_.show_failure_status(failure);
}

} // namespace korinte
