// The file commands: list, check, get, put, delete and raw.
#include "cli/cli_program.h"

#include "cli/cli_text.h"
#include "files/file_error_codes.h"
#include "link/cp932.h"
#include "pclink/command_buttons.h"
#include "pclink/command_exchange.h"
#include "pclink/device_names.h"
#include "pclink/download.h"
#include "pclink/file_commands.h"
#include "pclink/upload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korinte::cli {

namespace {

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

} // namespace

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
} // namespace korinte::cli
