// The doctor command: the port, its permission, who holds it, the line and the device, one
// verdict line each, then the connection and speed the device answered at. It sends only CLE,
// which the device accepts and which leaves it idle, so no file on the device changes.
#include "cli/cli_program.h"

#include "cli/cli_text.h"
#include "cli/doctor_verdicts.h"
#include "pclink/command_buttons.h"
#include "pclink/device_operations.h"
#include "platform/port_diagnosis.h"
#include "platform/port_names.h"
#include "settings/settings_file.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korinte::cli {

namespace {

// Works along the chain from port to device, gathering verdict lines that are shown at once or,
// with --json, put into one closing document. A failed port check ends the run; otherwise the
// candidate line settings are tried in turn until the device answers. The tries change the
// session's own settings, so every way out passes through one closure that puts the configured
// ones back and writes the document. Saving works from a copy of the configured settings and comes
// after the hunt.
QJsonObject choice_json(const LineChoice& choice) {
    return {{QStringLiteral("connection"),
             choice.infrared ? QStringLiteral("infrared") : QStringLiteral("cable")},
            {QStringLiteral("speed"), choice.baud()},
            {QStringLiteral("framing"),
             choice.infrared ? QStringLiteral("8O1") : QStringLiteral("8N1")}};
}

// The time in ms is that of the CLE exchange alone; the port is opened before its clock starts.
struct Attempt {
    LineChoice choice;
    bool answered = false;
    qint64 ms = 0;
};

} // namespace

ExitCode CliProgram::doctor() {
    Settings& settings = session_->settings();
    const Settings configured = settings;
    // PORT counts from 0 and COM names from 1, so PORT 0 is COM1.
    const int number = settings.PORT + 1;
    QString port_name = request_.device_path;
    QString node = request_.device_path;
    QString link;
    QString link_target;
    // A device path given by the user is taken as it is; link and link_target then stay empty, as
    // no COM number is looked up.
    if (node.isEmpty()) {
        port_name = QStringLiteral("COM%1").arg(number);
        node = serial_device_path(number, env_.settings_folder);
        link_target = com_port_link_target(number, env_.settings_folder);
        if (!link_target.isEmpty())
            link = dosdevices_link_path(number, env_.settings_folder);
    }

    QList<DoctorLine> lines;
    // The line is kept in either mode, because finish() builds the steps from lines and the check
    // after line_line() reads its last element.
    const auto show = [&](const DoctorLine& line) {
        lines << line;
        if (request_.json)
            return;
        QString text = QStringLiteral("[%1] %2: %3\n")
                           .arg(verdict_word(line.verdict), step_word(line.step), line.text);
        if (!line.fix.isEmpty())
            text += QStringLiteral("    ") + tr("what to do: %1").arg(line.fix) + QLatin1Char('\n');
        result(text);
    };

    PortFacts facts = gather_port_facts(node, link, link_target);
    QList<Attempt> attempts;
    std::optional<LineChoice> answered;
    QString saved_to;
    QElapsedTimer hunt;
    // This stays -1 unless the hunt reached an answer or the end of its list, so a port failure or
    // an interruption reports -1.
    qint64 hunt_ms = -1;
    // The first choice stands for the configured setting in the document, in device_line() and in
    // the exit code, so the list must not be empty.
    const QList<LineChoice> order = hunt_order(configured);

    // The hunt leaves its latest try in the shared settings, so they are restored here on each
    // return. The captures are references: the document shows what was found up to that moment.
    const auto finish = [&](ExitCode code) {
        settings = configured;
        if (!request_.json)
            return code;
        QJsonArray steps;
        for (const DoctorLine& line : lines)
            steps.append(
                QJsonObject{{QStringLiteral("step"), QLatin1String(line.step)},
                            {QStringLiteral("verdict"), QLatin1String(verdict_key(line.verdict))},
                            {QStringLiteral("text"), line.text},
                            {QStringLiteral("fix"), line.fix}});
        QJsonArray tries;
        for (const Attempt& attempt : attempts) {
            QJsonObject one = choice_json(attempt.choice);
            one.insert(QStringLiteral("answered"), attempt.answered);
            one.insert(QStringLiteral("ms"), attempt.ms);
            one.insert(QStringLiteral("limit_ms"), exchange_limit_ms(attempt.choice));
            tries.append(one);
        }
        QJsonValue modem = QJsonValue::Null;
        if (facts.modem)
            modem = QJsonObject{{QStringLiteral("dsr"), facts.modem->dsr},
                                {QStringLiteral("cts"), facts.modem->cts},
                                {QStringLiteral("dcd"), facts.modem->dcd},
                                {QStringLiteral("ri"), facts.modem->ri}};
        const QJsonObject document{
            {QStringLiteral("port"), port_name},
            {QStringLiteral("node"), facts.node},
            {QStringLiteral("steps"), steps},
            {QStringLiteral("modem_lines"), modem},
            {QStringLiteral("configured"), choice_json(order.first())},
            {QStringLiteral("attempts"), tries},
            {QStringLiteral("answered"),
             answered ? QJsonValue(choice_json(*answered)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("hunt_ms"), hunt_ms},
            {QStringLiteral("saved"),
             saved_to.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(saved_to)},
            {QStringLiteral("exit_code"), to_int(code)}};
        result(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
        return code;
    };

    for (const DoctorLine& line : port_lines(facts, port_name)) {
        show(line);
        if (line.verdict == Verdict::Failed)
            return finish(ExitCode::PortFailed);
    }
    // This comes after the port checks have passed, and fills in facts for both line_line() and
    // the modem_lines of the document.
    read_modem_lines(facts);
    show(line_line(facts));
    if (lines.last().verdict == Verdict::Failed)
        return finish(ExitCode::PortFailed);

    hunt.start();
    for (const LineChoice& choice : order) {
        settings.TYPE = choice.infrared ? 1 : 0;
        // An infrared try keeps the configured SPEED. Saving follows the same rule, so the user's
        // cable speed is not overwritten when infrared answers.
        settings.SPEED = choice.infrared ? configured.SPEED : choice.speed_index;
        if (open_link() != ExitCode::Done) {
            show({"device", Verdict::Failed,
                  tr("the port did not open for %1").arg(choice_text(choice)),
                  tr("see the steps above; unplug and plug the adapter in again")});
            return finish(ExitCode::PortFailed);
        }
        QElapsedTimer took;
        took.start();
        SerialChannel& channel = session_->channel();
        channel.start_timeout(exchange_limit_ms(choice));
        const bool ok = session_->device().command(DeviceCommand::kCle).ok;
        channel.stop_timeout();
        attempts.append({choice, ok, took.elapsed()});
        tell(tr("tried %1: %2 (%3 ms)")
                 .arg(choice_text(choice), ok ? tr("answered") : tr("no answer"))
                 .arg(took.elapsed()));
        // This is checked before ok, so an answer that arrives as the user interrupts is listed
        // among the attempts but not taken as the result.
        if (interrupt_->interrupted()) {
            error(tr("doctor: interrupted while trying %1; the speed hunt stopped")
                      .arg(choice_text(choice)));
            session_->channel().close_port();
            return finish(ExitCode::Interrupted);
        }
        if (ok) {
            answered = choice;
            break;
        }
    }
    hunt_ms = hunt.elapsed();
    session_->channel().close_port();
    DoctorLine device = device_line(answered, order.first());
    if (request_.save)
        device.fix.clear(); // the save below does it
    show(device);

    if (request_.save) {
        if (!answered) {
            show({"save", Verdict::Failed, tr("nothing answered, so nothing was saved"), {}});
        } else {
            // The copy starts from configured, because settings still holds the latest try at this
            // point.
            Settings to_save = configured;
            to_save.TYPE = answered->infrared ? 1 : 0;
            if (!answered->infrared)
                to_save.SPEED = answered->speed_index;
            const QString path = session_->paths().settings_path;
            if (const auto failed = save_settings(to_save, path)) {
                show({"save",
                      Verdict::Failed,
                      tr("cannot write the settings file %1: %2").arg(failed->path, failed->reason),
                      {}});
                return finish(ExitCode::PcFileError);
            }
            saved_to = path;
            show({"save",
                  Verdict::Ok,
                  tr("%1 written into %2").arg(choice_text(*answered), path),
                  {}});
        }
    }
    if (!answered)
        return finish(ExitCode::NoAnswer);
    // Settings that --save has just put right are no longer other settings.
    if (!saved_to.isEmpty())
        return finish(ExitCode::Done);
    // Done means the configured setting itself answered. If the first choice is silent and the
    // second answers, the device works, but the code is AnsweredElsewhere to show that the
    // settings do not match it.
    return finish(*answered == order.first() ? ExitCode::Done : ExitCode::AnsweredElsewhere);
}

} // namespace korinte::cli
