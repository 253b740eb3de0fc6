// The link and the port: opening the line, the ports command, and what a failure says.
#include "cli/cli_program.h"

#include "cli/cli_text.h"
#include "cli/failure_text.h"
#include "cli/no_answer_hint.h"
#include "cli/port_listing.h"
#include "link/port_messages.h"
#include "pclink/device_operations.h"
#include "platform/port_names.h"

#include <algorithm>

#include <QFileInfo>
#include <QRegularExpression>

namespace korinte::cli {

// With assign set, stores the new assignment first and then goes on to the listing, so the output
// already includes it. If storing fails, the reason is reported and nothing is listed.
ExitCode CliProgram::ports() {
    if (request_.assign) {
        // Anchored at both ends and limited to one digit: "com3" and "COM3" give 3, while "COM9"
        // and "COM12" are usage errors.
        static const QRegularExpression com(QStringLiteral("^com([1-8])$"),
                                            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = com.match(request_.arguments.value(0));
        if (!m.hasMatch()) {
            error(tr("ports --assign: give COM1 to COM8, then the device path"), tr("usage error"));
            return ExitCode::Usage;
        }
        // An empty string means success; otherwise the text is the reason and is shown as it
        // stands.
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

// May be called more than once in a command, as put() does after a refused send, so dialogs_ is
// emptied before each opening. A failure has already been reported when this returns, and callers
// just pass the code on.
ExitCode CliProgram::open_link() {
    dialogs_.clear();
    if (!session_->device().open().ok)
        return port_failure();
    return ExitCode::Done;
}

namespace {

// Chooses the advice by what would give this user access. When that is not known, the switch falls
// out to the plain text at the end, without details of the node.
QString no_permission_cause(const DeviceNodeAccess& access) {
    const QString node = node_access_text(access);
    switch (permission_hint(access)) {
    case PermissionHint::kNotKnown:
        break;
    case PermissionHint::kJoinGroup:
        return tr("no permission (%1); add yourself to the %2 group (sudo usermod -aG %2 $USER) "
                  "and log in again")
            .arg(node, access.group);
    case PermissionHint::kLogInAgain:
        return tr("no permission (%1); you are in the %2 group, but this session is not yet: "
                  "log in again")
            .arg(node, access.group);
    case PermissionHint::kNoGroupHelps:
        return tr("no permission (%1); no group you could join may use it: the system's "
                  "administrator must give you access (a udev rule)")
            .arg(node);
    }
    return tr("no permission");
}

} // namespace

// Builds the message from the record of the last opening, so it must run before another opening
// replaces that record. The code is PortFailed whatever the cause.
ExitCode CliProgram::port_failure() {
    const OpenResult& open = port_.last_open();
    // The failed opening may have recorded no device; the path the serial port object holds is
    // used then.
    const QString path = open.device.isEmpty() ? platform_.serial_port.device_path() : open.device;
    QString cause;
    switch (open.cause) {
    case OpenResult::Cause::Missing:
        cause = tr("the device does not exist");
        break;
    case OpenResult::Cause::NoPermission:
        cause = no_permission_cause(open.access);
        break;
    case OpenResult::Cause::Busy:
        // Gives as much as is known of the program holding the port: its process number and name,
        // the number alone, or neither.
        if (open.holder_pid > 0 && !open.holder_name.isEmpty())
            cause = tr("busy: process %1 (%2) is using it")
                        .arg(open.holder_pid)
                        .arg(one_line(open.holder_name));
        else if (open.holder_pid > 0)
            cause = tr("busy: process %1 is using it").arg(open.holder_pid);
        else
            cause = tr("busy: another program is using it");
        break;
    case OpenResult::Cause::NotSerial:
        cause = tr("not a serial port");
        break;
    case OpenResult::Cause::Unknown:
        cause = open.detail;
        break;
    }
    // A device given by its path is named by it alone; COMn is the settings' port.
    if (!request_.device_path.isEmpty())
        error(tr("cannot open the serial port %1: %2").arg(one_line(request_.device_path), cause),
              cause);
    else
        error(tr("cannot open the serial port COM%1 (%2): %3")
                  .arg(session_->settings().PORT + 1)
                  .arg(one_line(path), cause),
              cause);
    return ExitCode::PortFailed;
}

// Separates a port that vanished from a device that stayed silent. Both end with NoAnswer, but
// hints about speed and port settings are given only for the second, as they would mislead when
// the line itself is gone.
ExitCode CliProgram::no_answer(const QString& subject) {
    // An empty optional means that the port was not lost. A value of 0 means that it was lost
    // without a system error, so 0 has to be told apart from no value.
    if (const std::optional<int> loss = platform_.serial_port.loss_error()) {
        const QString device = one_line(platform_.serial_port.device_path());
        const QString cause = *loss != 0 ? tr("the port went away (%1)").arg(qt_error_string(*loss))
                                         : tr("the port went away (the line hung up)");
        error(QStringLiteral("%1: %2").arg(subject, cause), cause);
        // Written through env_.err and not error(), so the advice does not take the place of the
        // message from which callers read the cause.
        env_.err(QStringLiteral("  ") +
                 tr("%1 closed during the transfer: check the cable or the adapter, and that "
                    "no other program closed it")
                     .arg(device) +
                 QLatin1Char('\n'));
        return ExitCode::NoAnswer;
    }
    const QString cause = tr("the device did not answer");
    error(QStringLiteral("%1: %2").arg(subject, cause), cause);

    const Settings& settings = session_->settings();
    const bool settings_file = QFileInfo::exists(session_->paths().settings_path);
    // Where a value was not given as an option, it came from the settings file if there is one,
    // and from the defaults otherwise. Port and speed share this fallback.
    const SettingSource from_file =
        settings_file ? SettingSource::kSettingsFile : SettingSource::kDefault;
    LineInUse line;
    // PORT counts from 0 and the COM names from 1, so a PORT of 0 is COM1.
    const int number = settings.PORT + 1;
    line.device = one_line(platform_.serial_port.device_path());
    if (!request_.device_path.isEmpty()) {
        line.port = one_line(request_.device_path);
        line.port_from = SettingSource::kOption;
    } else {
        line.port = QStringLiteral("COM%1").arg(number);
        line.port_from = request_.port_number ? SettingSource::kOption : from_file;
        // No stored link for this number means that the user has not assigned a device to it and
        // the default one is in use.
        line.default_device = com_port_link_target(number, env_.settings_folder).isEmpty();
    }
    // Matches "/dev/ttyS0" but not "/dev/ttyUSB0", as digits must follow the S directly.
    static const QRegularExpression uart(QStringLiteral("^/dev/ttyS[0-9]+$"));
    line.machine_uart = uart.match(line.device).hasMatch();
    line.infrared = settings.TYPE == 1;
    // The index is limited to 0 to 6 before the lookup, so a settings value of 9 is treated as 6.
    line.baud = speed_bits_per_second(std::clamp<int>(settings.SPEED, 0, 6));
    // Over infrared it is the infrared option that counts as the source of the speed, not a speed
    // index; on a cable it is the other way round.
    line.speed_from = (line.infrared ? request_.infrared : request_.speed_index.has_value())
                          ? SettingSource::kOption
                          : from_file;
    line.settings_path = one_line(session_->paths().settings_path);
    for (const QString& hint : no_answer_hints(line))
        env_.err(QStringLiteral("  ") + hint + QLatin1Char('\n'));
    return ExitCode::NoAnswer;
}

// What stopped an operation, from the channel's failure record: its message, and its exit
// code from the one table. A signal comes first, since the cancel it caused ends every wait.
ExitCode CliProgram::failure(const QString& subject, const QString& local_error) {
    // A local copy, so replacing the cause below does not alter the channel's record.
    Failure why = session_->channel().failure();
    if (interrupt_->interrupted())
        why = Failure::of(FailureCause::kCancelled);
    // A failure the operation only reported through its messages.
    if (why.cause == FailureCause::kNone && !local_error.isEmpty())
        why = Failure::of(FailureCause::kFileError);
    switch (why.cause) {
    case FailureCause::kCancelled:
        error(tr("%1: interrupted").arg(subject), tr("interrupted"));
        break;
    case FailureCause::kTimedOut:
        // This case and the next return directly, because those methods write their own messages
        // and choose their own exit codes.
        return no_answer(subject);
    case FailureCause::kPortFailed:
        return port_failure();
    case FailureCause::kFileError: {
        // The file problem kept in the record is preferred; the caller's text is used when there
        // is none, as when the cause was set from local_error above.
        const QString cause = one_line(why.file ? file_problem_text(*why.file) : local_error);
        error(subject + QStringLiteral(": ") + cause, cause);
        break;
    }
    case FailureCause::kNotFound:
        error(tr("%1: not found").arg(subject), tr("not found"));
        break;
    case FailureCause::kRefused:
    case FailureCause::kNone:
        error(tr("%1: the device refused the request").arg(subject),
              tr("the device refused the request"));
        break;
    }
    return exit_code_for(why.cause);
}
} // namespace korinte::cli
