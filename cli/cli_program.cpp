/*
 * Carries one command from its request to the exit code: run() prepares the trace, the session and
 * the settings, dispatch() calls the member the command table names, and run() then settles the
 * port, the code and the JSON. The other functions serve the commands with messages, device text
 * and the yes-or-no question. Messages end the progress line before they print. A signal keeps
 * cancelling transfers until the command returns.
 */
#include "cli/cli_program.h"

#include "cli/cli_text.h"
#include "cli/json_error.h"
#include "link/cp932.h"
#include "pclink/device_names.h"

#include <unistd.h>

namespace korinte::cli {

// Members are built in the order the class declares them, which port_ relies on when it takes
// platform_'s wire port. The callbacks reach progress_, built last of these, so they must not be
// called before construction is over.
CliProgram::CliProgram(CliRequest request, CliEnvironment environment)
    : request_(std::move(request)), env_(std::move(environment)),
      platform_(env_.settings_folder, env_.working_folder), port_(platform_.wire_port),
      dialogs_(request_.yes), views_([this](const QString& text) { tell(text); }),
      progress_(env_.stderr_is_terminal && !request_.quiet,
                [this](const QString& text) { env_.err(text); }) {
    views_.set_file_name_sink(
        [this](const QString& text) { progress_.set_label(printable_text(text)); });
}

CliProgram::~CliProgram() {
    // Still null when run() never got as far as making the session, as after a trace file that
    // could not be opened.
    if (session_)
        session_->detach_views();
}

int CliProgram::run() {
    if (!request_.trace_path.isEmpty()) {
        QString why;
        if (!port_.start_trace(request_.trace_path, env_.started, why)) {
            error(tr("cannot write the trace file %1: %2").arg(request_.trace_path, why), why);
            if (request_.json)
                result(error_json(first_error_, first_cause_, to_int(ExitCode::PcFileError)));
            return to_int(ExitCode::PcFileError);
        }
    }
    if (!request_.device_path.isEmpty())
        platform_.serial_port.set_fixed_device(request_.device_path);

    session_ = std::make_unique<Session>(session_services(platform_.services_over(port_), dialogs_),
                                         link_view_, failure_notes_, SettingsAccess::ReadOnly);
    session_->attach_device(progress_);
    if (auto failed = session_->load_settings())
        tell(tr("cannot read the settings file %1: %2; using the defaults")
                 .arg(failed->path, failed->reason));
    // Has to follow the load, since the options override what the file gave. COM3 arrives as 3 and
    // is stored as 2, because PORT counts from 0. An option left out keeps the loaded value, so
    // --ir can set TYPE but its absence does not clear it.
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
        // Every transfer clears the flags when it starts; a signal that came just before must
        // still end it, so the cancel is asked for again while any wait runs.
        keep_cancelled_.start();
    });
    keep_cancelled_.setInterval(20);
    QObject::connect(&keep_cancelled_, &QTimer::timeout, [this] { session_->request_cancel(); });
    // Asks on each progress report too, which does not depend on the event loop getting round to
    // the timer.
    progress_.set_on_report([this] {
        if (interrupt_->interrupted())
            session_->request_cancel();
    });

    ExitCode code = dispatch();
    progress_.finish_line();
    session_->channel().close_port();
    keep_cancelled_.stop();
    // An operation that succeeded keeps its 0 although a signal came as it ended; any other end
    // after a signal is the signal's.
    if (code != ExitCode::Done && interrupt_->interrupted())
        code = ExitCode::Interrupted;
    // A script that asked for JSON gets one document however the command ended.
    if (request_.json && !results_printed_)
        result(error_json(first_error_, first_cause_, to_int(code)));
    return to_int(code);
}

// parse_command_line() has already refused unknown commands, so the error is for a request that
// was filled in some other way.
ExitCode CliProgram::dispatch() {
    if (const CommandSpec* spec = find_command(request_.command))
        return (this->*spec->run)();
    error(tr("unknown command '%1'").arg(request_.command));
    return ExitCode::Usage;
}

void CliProgram::tell(const QString& text) {
    if (request_.quiet)
        return;
    progress_.finish_line();
    env_.err(text + QLatin1Char('\n'));
}

// The first text and cause are stored together, even when the cause is empty, so the JSON never
// pairs one error with another's reason.
void CliProgram::error(const QString& text, const QString& cause) {
    last_error_ = text;
    last_cause_ = cause;
    if (first_error_.isEmpty()) {
        first_error_ = text;
        first_cause_ = cause;
    }
    progress_.finish_line();
    env_.err(QStringLiteral("korinte-cli: ") + text + QLatin1Char('\n'));
}

// Has already reported the error when it returns nullopt, so a caller need only stop.
std::optional<QByteArray> CliProgram::device_text(const QString& text) {
    std::optional<QByteArray> bytes = to_cp932(text);
    if (!bytes)
        error(tr("%1 cannot be written in the device's character set").arg(text));
    return bytes;
}

// The drive as typed, upper-cased, with the colon the device expects.
std::optional<QByteArray> CliProgram::device_drive() {
    // " s1" becomes "S1:" and "S1:" stays as it is. With no argument value(0) is empty, which
    // leaves just the colon.
    QString drive = request_.arguments.value(0).trimmed().toUpper();
    if (!drive.endsWith(QLatin1Char(':')))
        drive += QLatin1Char(':');
    return device_text(drive);
}

// Needs interrupt_, which run() creates before dispatch(), so it can be called only from within a
// command.
CliProgram::Answer CliProgram::confirm(const QString& question, const char* command) {
    if (request_.yes)
        return Answer::kYes;
    if (!env_.stdin_is_terminal) {
        error(tr("%1: not asked on a terminal; give --yes to go ahead without asking")
                  .arg(QLatin1String(command)),
              tr("not asked on a terminal"));
        return Answer::kNotAsked;
    }
    env_.err(question + QStringLiteral(" [y/N] "));
    // Ctrl-C ends the question at once, as it would end any other program's.
    if (!interrupt_->wait_for_input(STDIN_FILENO)) {
        env_.err(QStringLiteral("\n"));
        error(tr("%1: interrupted").arg(QLatin1String(command)), tr("interrupted"));
        return Answer::kNotAsked;
    }
    const std::optional<QString> answer = env_.read_line();
    // End of input counts as an empty answer and so as no. The answer is lower-cased first, so a
    // translated "y" has to be lower case to match.
    const QString a = answer.value_or(QString()).trimmed().toLower();
    const bool yes = a == QLatin1String("y") || a == QLatin1String("yes") || a == tr("y");
    return yes ? Answer::kYes : Answer::kNo;
}
} // namespace korinte::cli
