#include "cli/cli_program.h"

#include "backup/backup_layout.h"
#include "backup/device_backup.h"
#include "backup/device_restore.h"
#include "cli/port_listing.h"
#include "datacomm/data_wizard.h"
#include "datacomm/transfer_support.h"
#include "datacomm/wizard_texts.h"
#include "files/file_error_codes.h"
#include "link/cp932.h"
#include "pclink/command_buttons.h"
#include "pclink/command_exchange.h"
#include "pclink/device_names.h"
#include "pclink/download.h"
#include "pclink/file_commands.h"
#include "pclink/upload.h"
#include "session/selection_lists.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace korinte::cli {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("korinte-cli", text);
}

// A message of the logic (which may run over several lines) on one line.
QString one_line(const QString& text) {
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char('\n')))
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.join(QLatin1Char(' '));
}

// The size field (columns 14 to 20) and the rest of a listing line after it. The columns count
// the device's bytes: a Japanese name takes two of them a character.
qint64 listed_size(const QByteArray& line) {
    bool ok = false;
    const qint64 size = line.mid(13, 7).trimmed().toLongLong(&ok);
    return ok ? size : 0;
}
QString listed_date(const QByteArray& line) {
    return from_cp932(line.mid(20).trimmed());
}

// The wizard's transfer modes for a direction and a connection type.
int transfer_mode(bool receive, qint16 type) {
    if (type == 0)
        return receive ? kTextReceive : kTextSend;
    return receive ? kFramedReceive : kFramedSend;
}

} // namespace

CliProgram::CliProgram(CliRequest request, CliEnvironment environment)
    : request_(std::move(request)), env_(std::move(environment)),
      platform_(env_.settings_folder, env_.working_folder), port_(platform_.wire_port),
      dialogs_(request_.yes), views_([this](const QString& text) { tell(text); }),
      progress_(env_.stderr_is_terminal && !request_.quiet,
                [this](const QString& text) { env_.err(text); }) {}

CliProgram::~CliProgram() {
    if (session_)
        session_->detach_views();
}

int CliProgram::run() {
    if (!request_.trace_path.isEmpty()) {
        QString why;
        if (!port_.start_trace(request_.trace_path, env_.started, why)) {
            error(tr("cannot write the trace file %1: %2").arg(request_.trace_path, why));
            return to_int(ExitCode::PcFileError);
        }
    }
    if (!request_.device_path.isEmpty())
        platform_.serial_port.set_fixed_device(request_.device_path);

    session_ = std::make_unique<Session>(session_services(platform_.services_over(port_), dialogs_),
                                         link_view_, SettingsAccess::ReadOnly);
    if (auto failed = session_->load_settings())
        tell(tr("cannot read the settings file %1: %2; using the defaults")
                 .arg(failed->path, failed->reason));
    Settings& settings = session_->settings();
    if (request_.port_number)
        settings.PORT = static_cast<qint16>(*request_.port_number - 1);
    if (request_.speed_index)
        settings.SPEED = static_cast<qint16>(*request_.speed_index);
    if (request_.infrared)
        settings.TYPE = 1;

    interrupt_ = std::make_unique<InterruptWatch>([this] {
        views_.cancel_wizard();
        session_->abandon();
    });
    // Every transfer clears the flags when it starts; a signal that came just before must
    // still end it.
    progress_.set_on_report([this] {
        if (interrupt_->interrupted())
            session_->request_cancel();
    });

    const ExitCode code = dispatch();
    progress_.finish_line();
    session_->channel().close_port();
    if (interrupt_->interrupted() && code != ExitCode::Interrupted && code != ExitCode::Done)
        return to_int(ExitCode::Interrupted);
    return to_int(code);
}

ExitCode CliProgram::dispatch() {
    const QString& c = request_.command;
    if (c == QLatin1String("ports"))
        return ports();
    if (c == QLatin1String("list"))
        return list();
    if (c == QLatin1String("check"))
        return check();
    if (c == QLatin1String("get"))
        return get();
    if (c == QLatin1String("put"))
        return put();
    if (c == QLatin1String("delete"))
        return erase();
    if (c == QLatin1String("raw"))
        return raw();
    if (c == QLatin1String("backup"))
        return backup();
    if (c == QLatin1String("restore"))
        return restore();
    if (c == QLatin1String("receive-data"))
        return data_transfer(true);
    if (c == QLatin1String("send-data"))
        return data_transfer(false);
    error(tr("unknown command '%1'").arg(c));
    return ExitCode::Usage;
}

void CliProgram::tell(const QString& text) {
    if (request_.quiet)
        return;
    progress_.finish_line();
    env_.err(text + QLatin1Char('\n'));
}

void CliProgram::error(const QString& text) {
    progress_.finish_line();
    env_.err(QStringLiteral("korinte-cli: ") + text + QLatin1Char('\n'));
}

ExitCode CliProgram::ports() {
    if (request_.assign) {
        static const QRegularExpression com(QStringLiteral("^com([1-8])$"),
                                            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = com.match(request_.arguments.value(0));
        if (!m.hasMatch()) {
            error(tr("ports --assign: give COM1 to COM8, then the device path"));
            return ExitCode::Usage;
        }
        const QString why =
            assign_com_port(env_.settings_folder, m.captured(1).toInt(), request_.arguments[1]);
        if (!why.isEmpty()) {
            error(why);
            return ExitCode::PcFileError;
        }
    }
    const QList<ComPortEntry> coms = com_port_entries(env_.settings_folder);
    const QList<MachinePort> machine = machine_ports();
    if (request_.json)
        result(QString::fromUtf8(ports_json(coms, machine)));
    else
        result(ports_text(coms, machine));
    return ExitCode::Done;
}

ExitCode CliProgram::open_link() {
    session_->channel().reset_link_flags();
    dialogs_.clear();
    if (!session_->channel().init_port(0))
        return port_failure();
    session_->channel().discard_input();
    return ExitCode::Done;
}

ExitCode CliProgram::port_failure() {
    const OpenResult& open = port_.last_open();
    const QString path = open.device.isEmpty() ? platform_.serial_port.device_path() : open.device;
    QString cause;
    switch (open.cause) {
    case OpenResult::Cause::Missing:
        cause = tr("the device does not exist");
        break;
    case OpenResult::Cause::NoPermission:
        cause = tr("no permission; add yourself to the dialout group (sudo usermod -aG dialout "
                   "$USER) and log in again");
        break;
    case OpenResult::Cause::Busy:
        cause =
            open.holder_pid > 0
                ? tr("busy: process %1 (%2) is using it").arg(open.holder_pid).arg(open.holder_name)
                : tr("busy: another program is using it");
        break;
    case OpenResult::Cause::Unknown:
        cause = open.detail;
        break;
    }
    error(tr("cannot open the serial port COM%1 (%2): %3")
              .arg(session_->settings().PORT + 1)
              .arg(path, cause));
    return ExitCode::PortFailed;
}

// What stopped an operation, from the channel's failure record: its message, and its exit
// code from the one table. A signal comes first, since the cancel it caused ends every wait.
ExitCode CliProgram::failure(const QString& subject, const QString& local_error) {
    Failure why = session_->channel().failure();
    if (interrupt_->interrupted())
        why = {FailureCause::kCancelled, {}};
    // A failure the operation only reported through its messages.
    if (why.cause == FailureCause::kNone && !local_error.isEmpty())
        why = {FailureCause::kFileError, local_error};
    switch (why.cause) {
    case FailureCause::kCancelled:
        error(tr("%1: interrupted").arg(subject));
        break;
    case FailureCause::kTimedOut:
        error(tr("%1: the device did not answer").arg(subject));
        break;
    case FailureCause::kPortFailed:
        return port_failure();
    case FailureCause::kFileError:
        error(subject + QStringLiteral(": ") +
              one_line(why.text.isEmpty() ? local_error : why.text));
        break;
    case FailureCause::kNotFound:
        error(tr("%1: not found").arg(subject));
        break;
    case FailureCause::kRefused:
    case FailureCause::kNone:
        error(tr("%1: the device refused the request").arg(subject));
        break;
    }
    return exit_code_for(why.cause);
}

std::optional<QByteArray> CliProgram::device_text(const QString& text) {
    std::optional<QByteArray> bytes = to_cp932(text);
    if (!bytes)
        error(tr("%1 cannot be written in the device's character set").arg(text));
    return bytes;
}

// The drive as typed, upper-cased, with the colon the device expects.
std::optional<QByteArray> CliProgram::device_drive() {
    QString drive = request_.arguments.value(0).trimmed().toUpper();
    if (!drive.endsWith(QLatin1Char(':')))
        drive += QLatin1Char(':');
    return device_text(drive);
}

std::optional<QByteArray> CliProgram::check_exchange(const QByteArray& drive,
                                                     const QByteArray& name) {
    const DeviceResult<DeviceAnswer> checked =
        check_file(session_->channel(), views_, progress_, drive, name);
    if (!checked.value.received)
        return std::nullopt;
    return checked.value.payload;
}

ExitCode CliProgram::list() {
    const std::optional<QByteArray> drive = device_drive();
    const std::optional<QByteArray> pattern =
        device_text(request_.arguments.value(1, QStringLiteral("*.*")).toUpper());
    if (!drive || !pattern)
        return ExitCode::Usage;
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    const QString subject = from_cp932(*drive + *pattern);
    const DeviceResult<QList<ListedFile>> listed = list_files(
        session_->channel(), views_, progress_, session_->paths().response_path, *drive, *pattern);
    if (!listed.ok)
        return failure(subject);

    QJsonArray array;
    QString text;
    for (const ListedFile& file : listed.value) {
        const FileListEntry entry{from_cp932(file.line), file.line};
        const QString name = dos_name_text(entry);
        const QByteArray& line = file.line;
        const qint64 size = listed_size(line);
        const QString date = listed_date(line);
        if (request_.json)
            array.append(QJsonObject{
                {QStringLiteral("name"), name},
                {QStringLiteral("name_hex"), QString::fromLatin1(dos_name(entry).toHex())},
                {QStringLiteral("size"), size},
                {QStringLiteral("date"), date},
                {QStringLiteral("line"), entry.text}});
        else
            text += QStringLiteral("%1\t%2\t%3\n").arg(name).arg(size).arg(date);
    }
    result(request_.json ? QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented))
                         : text);
    return ExitCode::Done;
}

ExitCode CliProgram::check() {
    const std::optional<QByteArray> drive = device_drive();
    const std::optional<QByteArray> name = device_text(request_.arguments.value(1).toUpper());
    if (!drive || !name)
        return ExitCode::Usage;
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    const QString subject = from_cp932(*drive + *name);
    const std::optional<QByteArray> reply = check_exchange(*drive, *name);
    if (!reply)
        return failure(subject);
    const QByteArray code = answer_code(*reply);
    if (code == "AFV") {
        result(from_cp932(reply->mid(3)) + QLatin1Char('\n'));
        return ExitCode::Done;
    }
    if (code == "ANG") {
        tell(tr("%1: not found").arg(subject));
        return ExitCode::Refused;
    }
    return failure(subject);
}

ExitCode CliProgram::get() {
    const std::optional<QByteArray> drive = device_drive();
    if (!drive)
        return ExitCode::Usage;
    const QString folder =
        QDir(request_.output.isEmpty() ? QDir::currentPath() : request_.output).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        error(tr("%1: no such folder").arg(folder));
        return ExitCode::PcFileError;
    }
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;

    for (const QString& typed : request_.arguments.mid(1)) {
        const std::optional<QByteArray> device_name = device_text(typed.toUpper());
        if (!device_name)
            return ExitCode::Usage;
        const QString shown = from_cp932(*device_name);
        const QString subject = from_cp932(*drive) + shown;

        // The same path safety as the bench: directly inside the folder, or not at all.
        const std::optional<QString> local_name = local_name_for_device_name(*device_name);
        const std::optional<QString> path =
            local_name ? local_path_in(folder + QLatin1Char('/'), *local_name) : std::nullopt;
        if (!path) {
            error(tr("%1: the name cannot be used for a file in %2").arg(shown, folder));
            return ExitCode::PcFileError;
        }
        if (const int code = check_writable(*path); code != file_error::kNone) {
            QFile probe(*path);
            probe.open(QIODevice::Append);
            error(tr("%1: cannot write %2: %3 (error %4)")
                      .arg(shown, *path, probe.errorString())
                      .arg(code));
            return ExitCode::PcFileError;
        }

        const std::optional<QByteArray> reply = check_exchange(*drive, *device_name);
        if (!reply)
            return failure(subject);
        if (answer_code(*reply) != "AFV") {
            error(tr("%1: not found").arg(subject));
            return ExitCode::Refused;
        }
        const qint64 size = listed_size(reply->mid(3));

        qint32 none = 0;
        progress_.update_monitor(MonitorMode::kReceiveStart, none, monitor_bytes(size), 0, 1);
        views_.clear_file_list();
        const bool copied =
            upload_file(session_->channel(), views_, progress_, *drive, *device_name, *path);
        progress_.finish_line();
        if (!copied)
            return failure(subject);
        if (!env_.stderr_is_terminal)
            tell(tr("%1: %2 bytes").arg(subject).arg(QFileInfo(*path).size()));
        result(*path + QLatin1Char('\n'));
    }
    return ExitCode::Done;
}

ExitCode CliProgram::put() {
    const std::optional<QByteArray> drive = device_drive();
    if (!drive)
        return ExitCode::Usage;
    // Every file is checked before anything is sent.
    QStringList paths;
    for (const QString& typed : request_.arguments.mid(1)) {
        const QString path = QFileInfo(typed).absoluteFilePath();
        const SendFileCheck checked = check_file_to_send(path);
        if (checked.code == file_error::kFileNotFound || checked.code == file_error::kBadFileName) {
            error(tr("%1: no such file").arg(typed));
            return ExitCode::PcFileError;
        }
        if (checked.code != file_error::kNone) {
            error(tr("%1: cannot read: %2").arg(typed, checked.cause));
            return ExitCode::PcFileError;
        }
        if (!download_device_name(path, *drive)) {
            error(tr("%1 cannot be written in the device's character set")
                      .arg(QFileInfo(path).fileName()));
            return ExitCode::Usage;
        }
        paths << path;
    }
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;

    for (const QString& path : paths) {
        const QString subject = from_cp932(*drive) + QFileInfo(path).fileName().toUpper();
        qint32 none = 0;
        progress_.update_monitor(MonitorMode::kSendStart, none,
                                 monitor_bytes(QFileInfo(path).size()), 0, 1);
        const bool sent = download_file(session_->channel(), views_, progress_, path, *drive);
        progress_.finish_line();
        if (!sent)
            return failure(subject);
        if (!env_.stderr_is_terminal)
            tell(tr("%1: %2 bytes").arg(subject).arg(QFileInfo(path).size()));
        result(subject + QLatin1Char('\n'));
    }
    return ExitCode::Done;
}

bool CliProgram::confirm(const QString& question, const char* command) {
    if (request_.yes)
        return true;
    if (!env_.stdin_is_terminal) {
        error(tr("%1: not asked on a terminal; give --yes to go ahead without asking")
                  .arg(QLatin1String(command)));
        return false;
    }
    env_.err(question + QStringLiteral(" [y/N] "));
    const std::optional<QString> answer = env_.read_line();
    const QString a = answer.value_or(QString()).trimmed().toLower();
    return a == QLatin1String("y") || a == QLatin1String("yes") || a == tr("y");
}

ExitCode CliProgram::erase() {
    const std::optional<QByteArray> drive = device_drive();
    if (!drive)
        return ExitCode::Usage;
    QList<QByteArray> names;
    for (const QString& typed : request_.arguments.mid(1)) {
        const std::optional<QByteArray> name = device_text(typed.toUpper());
        if (!name)
            return ExitCode::Usage;
        names << *name;
    }
    if (!confirm(tr("Delete %1 from the device? Deleted files cannot be restored.")
                     .arg(request_.arguments.mid(1).join(QStringLiteral(", "))),
                 "delete"))
        return ExitCode::Usage;
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    for (const QByteArray& name : names) {
        const QString subject = from_cp932(*drive + name);
        const DeviceResult<DeviceAnswer> deleted =
            delete_file(session_->channel(), views_, progress_, *drive, name);
        if (!deleted.value.received)
            return failure(subject);
        if (!deleted.ok) {
            error(tr("%1: the device refused to delete it (%2)")
                      .arg(subject, QString::fromLatin1(answer_code(deleted.value.payload))));
            return ExitCode::Refused;
        }
        result(subject + QLatin1Char('\n'));
    }
    return ExitCode::Done;
}

ExitCode CliProgram::raw() {
    const QString wanted = request_.arguments.value(0).toUpper();
    const std::optional<DeviceCommand> command = command_named(wanted.toLatin1());
    if (!command) {
        error(tr("raw: give one of CFV, CFF, CFD, CFC, CFU, CLE"));
        return ExitCode::Usage;
    }
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    QByteArray answer;
    const bool accepted =
        send_command(session_->channel(), views_, command_packet(*command), answer);
    if (!answer.isEmpty())
        result(from_cp932(answer) + QLatin1Char('\n'));
    return accepted ? ExitCode::Done : failure(wanted);
}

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

ExitCode CliProgram::data_transfer(bool receive) {
    QString path;
    if (receive) {
        path = request_.output.isEmpty()
                   ? session_->paths().app_dir + QStringLiteral("rec_data.txt")
                   : QFileInfo(request_.output).absoluteFilePath();
    } else {
        path = QFileInfo(request_.arguments.value(0)).absoluteFilePath();
        const SendFileCheck checked = check_file_to_send(path);
        if (checked.code != file_error::kNone) {
            error(checked.code == file_error::kFileNotFound ||
                          checked.code == file_error::kBadFileName
                      ? tr("%1: no such file").arg(request_.arguments.value(0))
                      : tr("%1: cannot read: %2").arg(request_.arguments.value(0), checked.cause));
            return ExitCode::PcFileError;
        }
    }
    session_->attach_views(views_, views_, progress_);
    DataWizard& wizard = *session_->wizard();
    wizard.set_transfer_mode(transfer_mode(receive, session_->settings().TYPE));
    dialogs_.clear();
    const QString kind =
        request_.kind.isEmpty() && receive ? QStringLiteral("receive") : request_.kind;
    const bool done = wizard.run_data_wizard(path, kind);
    progress_.finish_line();
    const QString subject = QFileInfo(path).fileName();
    if (done) {
        tell(views_.status());
        if (receive)
            result(path + QLatin1Char('\n'));
        return ExitCode::Done;
    }
    return failure(subject);
}

} // namespace korinte::cli
