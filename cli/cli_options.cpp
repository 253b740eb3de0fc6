#include "cli/cli_options.h"

#include "cli/exit_codes.h"
#include "cli/help_wrap.h"
#include "settings/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

namespace korinte::cli {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("korinte-cli", text);
}

struct CommandSpec {
    const char* name;
    const char* syntax;
    const char* summary;
    QStringList options; // names of the command's own options
    int min_arguments;
    int max_arguments; // -1: no limit
};

const QList<CommandSpec>& command_specs() {
    static const QList<CommandSpec> specs = {
        {"ports",
         "[--assign COMn PATH]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "COM1 to COM8 with the device each opens, and the machine's serial "
                           "ports; with --assign, points COMn at PATH"),
         {"assign", "json"},
         0,
         2},
        {"list",
         "DRIVE [PATTERN]",
         QT_TRANSLATE_NOOP("korinte-cli", "lists the files of a drive: name, size, date"),
         {"json"},
         1,
         2},
        {"check",
         "DRIVE NAME",
         QT_TRANSLATE_NOOP("korinte-cli", "exit 0 when the file exists on the device, 1 when not"),
         {"json"},
         2,
         2},
        {"get",
         "DRIVE NAME... [-o DIR]",
         QT_TRANSLATE_NOOP("korinte-cli", "copies device files to DIR (default: this folder)"),
         {"output", "json"},
         2,
         -1},
        {"put",
         "DRIVE FILE... [--as NAME]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "copies PC files into a drive; every file is checked first; with "
                           "--as, one file under a device name of your choosing"),
         {"json", "as"},
         2,
         -1},
        {"delete",
         "DRIVE NAME... [--yes]",
         QT_TRANSLATE_NOOP("korinte-cli", "deletes device files; asks first unless --yes is given"),
         {"yes", "json"},
         2,
         -1},
        {"backup",
         "[-o DIR] [--continue] [--changed]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "copies every file of every drive into a new dated folder under DIR "
                           "(default: backup/ in the working folder), with a manifest; with "
                           "--changed, unchanged files come from the newest complete backup"),
         {"output", "continue", "changed", "json"},
         0,
         0},
        {"restore",
         "DIR [DRIVE:NAME...] [--skip-damaged] [--unfinished] [--yes]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "sends the files of a backup folder (or only those named) back to "
                           "their drives; asks first unless --yes is given"),
         {"yes", "json", "skip-damaged", "unfinished"},
         1,
         -1},
        {"verify",
         "DIR [--device] [--json]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "re-hashes the files of a backup folder against its manifest; with "
                           "--device, also lists what changed on the device since"),
         {"device", "json"},
         1,
         1},
        {"backups",
         "[-o DIR] [--json]",
         QT_TRANSLATE_NOOP("korinte-cli", "lists the backups under DIR, newest first"),
         {"output", "json"},
         0,
         0},
        {"prune",
         "--keep N [-o DIR] [--yes] [--json]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "removes all but the newest N complete backups under DIR; asks first "
                           "unless --yes is given"),
         {"keep", "output", "yes", "json"},
         0,
         0},
        {"receive-data",
         "[--kind K] [-o FILE]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "receives an application's data from the device (default file: "
                           "rec_data.txt in the working folder)"),
         {"kind", "output", "json"},
         0,
         0},
        {"send-data",
         "[--kind K] FILE",
         QT_TRANSLATE_NOOP("korinte-cli", "sends a file of application data to the device"),
         {"kind", "json"},
         1,
         1},
        {"doctor",
         "[--save] [--json]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "checks the port, its permission, who holds it and the line, then "
                           "finds the connection and speed the device answers at (with --save, "
                           "keeps them in the settings file); changes no file on the device"),
         {"save", "json"},
         0,
         0},
        {"raw",
         "CFV|CFF|CFD|CFC|CFU|CLE",
         QT_TRANSLATE_NOOP("korinte-cli", "sends one command and prints the device's answer"),
         {"json"},
         1,
         1},
    };
    return specs;
}

const CommandSpec* find_spec(const QString& name) {
    for (const CommandSpec& spec : command_specs())
        if (name == QLatin1String(spec.name))
            return &spec;
    return nullptr;
}

struct Options {
    QCommandLineOption port{QStringLiteral("port"),
                            tr("COM1..COM8 or a device path (default: the settings file)"),
                            QStringLiteral("PORT")};
    QCommandLineOption speed{QStringLiteral("speed"),
                             tr("line speed for the cable: 300, 600, 1200, 2400, 4800, 9600 or "
                                "19200 (default: the settings file)"),
                             QStringLiteral("BPS")};
    QCommandLineOption ir{QStringLiteral("ir"), tr("use the infrared adapter (9600 8O1)")};
    QCommandLineOption trace{QStringLiteral("trace"),
                             tr("writes every byte in and out, with a timestamp, to FILE"),
                             QStringLiteral("FILE")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")},
                             tr("no progress and no messages but errors")};
    QCommandLineOption json{QStringLiteral("json"), tr("results as JSON")};
    QCommandLineOption output{
        {QStringLiteral("o"), QStringLiteral("output")},
        tr("the folder to write (get, backup) or to read (backups, prune), or "
           "the file (receive-data) to write"),
        QStringLiteral("PATH")};
    QCommandLineOption yes{QStringLiteral("yes"), tr("does not ask before deleting or restoring")};
    QCommandLineOption resume{QStringLiteral("continue"),
                              tr("backup: continues the newest unfinished backup under DIR")};
    QCommandLineOption changed{QStringLiteral("changed"),
                               tr("backup: takes the files unchanged since the newest complete "
                                  "backup from it")};
    QCommandLineOption skip_damaged{
        QStringLiteral("skip-damaged"),
        tr("restore: sends every file that verifies and leaves the damaged ones out")};
    QCommandLineOption unfinished{
        QStringLiteral("unfinished"),
        tr("restore: sends the files an unfinished backup received whole")};
    QCommandLineOption kind{QStringLiteral("kind"),
                            tr("the device function the steps name (the letters are listed "
                               "below)"),
                            QStringLiteral("K")};
    QCommandLineOption assign{QStringLiteral("assign"), tr("ports: points COMn at PATH")};
    QCommandLineOption device{QStringLiteral("device"),
                              tr("verify: also compares the backup with the device")};
    QCommandLineOption keep{QStringLiteral("keep"), tr("prune: how many complete backups to keep"),
                            QStringLiteral("N")};
    QCommandLineOption as{QStringLiteral("as"),
                          tr("put: the device name the one file is sent under"),
                          QStringLiteral("NAME")};
    QCommandLineOption save{QStringLiteral("save"),
                            tr("doctor: writes the connection and speed that answered into the "
                               "settings file")};

    QList<QCommandLineOption> common() const { return {port, speed, ir, trace, quiet}; }
    QCommandLineOption by_name(const QString& name) const {
        for (const QCommandLineOption& o : {json, output, yes, resume, changed, skip_damaged,
                                            unfinished, kind, assign, save, device, keep, as})
            if (o.names().last() == name || o.names().first() == name)
                return o;
        return json;
    }
    QList<QCommandLineOption> command_only() const {
        return {json,   output, yes,    resume, changed, skip_damaged, unfinished, kind,
                assign, save,   device, keep,   as};
    }
};

// The letters of --kind and the device function each names in the steps.
struct KindLetter {
    const char* letter;
    const char* function;
};

const QList<KindLetter>& kind_letters() {
    static const QList<KindLetter> letters = {
        {"P", QT_TRANSLATE_NOOP("korinte-cli", "PC Link")},
        {"D", QT_TRANSLATE_NOOP("korinte-cli", "Handwritten Memo")},
        {"M", QT_TRANSLATE_NOOP("korinte-cli", "Business Cards")},
        {"R", QT_TRANSLATE_NOOP("korinte-cli", "Report (or Free Notebook)")},
        {"S", QT_TRANSLATE_NOOP("korinte-cli", "Schedule")},
        {"T", QT_TRANSLATE_NOOP("korinte-cli", "Telephone Book 1 (or 2)")},
        {"B", QT_TRANSLATE_NOOP("korinte-cli", "PC Link, as P")},
    };
    return letters;
}

bool is_kind_letter(const QString& text) {
    for (const KindLetter& kind : kind_letters())
        if (text.compare(QLatin1String(kind.letter), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// One letter a line, so that no wrapping of the options' column can cut one off.
QString kind_list() {
    QString text = tr("--kind letters:") + QLatin1Char('\n');
    for (const KindLetter& kind : kind_letters())
        text += QStringLiteral("  %1  %2\n").arg(QLatin1String(kind.letter), tr(kind.function));
    return text;
}

// The program's name as the usage lines show it, not the path it was started by.
QString program_name() {
    return QStringLiteral("korinte-cli");
}

QString overview() {
    QString text = tr("korinte-cli connects to a Zaurus over a serial port and moves its files "
                      "and application data.") +
                   QStringLiteral("\n\n") + tr("Commands:") + QLatin1Char('\n');
    for (const CommandSpec& spec : command_specs())
        text += QStringLiteral("  %1 %2\n      %3\n")
                    .arg(QLatin1String(spec.name), QLatin1String(spec.syntax), tr(spec.summary));
    text += QLatin1Char('\n') +
            tr("'korinte-cli COMMAND --help' describes one command. Results go to standard "
               "output, messages and progress to standard error.") +
            QLatin1Char('\n');
    return text;
}

QString help_text(const Options& options, const CommandSpec* spec) {
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QList<QCommandLineOption> listed = options.common();
    if (spec) {
        for (const QString& name : spec->options)
            listed << options.by_name(name);
    } else {
        listed << options.command_only();
    }
    const QString positional = spec ? QString::fromLatin1(spec->name) + QLatin1Char(' ') +
                                          QString::fromLatin1(spec->syntax)
                                    : QStringLiteral("COMMAND [ARGS]");
    parser.addOptions(wrapped_for_help(listed));
    if (spec) {
        parser.setApplicationDescription(tr(spec->summary));
        parser.addPositionalArgument(QString::fromLatin1(spec->name),
                                     QString::fromLatin1(spec->syntax), positional);
    } else {
        parser.setApplicationDescription(overview());
        parser.addPositionalArgument(QStringLiteral("COMMAND"), tr("one of the commands above"),
                                     positional);
    }
    // Qt's usage line names the program by the path it was started by.
    QString text = parser.helpText();
    const QStringList started = QCoreApplication::arguments();
    if (!started.isEmpty()) {
        const qsizetype at = text.left(text.indexOf(QLatin1Char('\n'))).indexOf(started.first());
        if (at >= 0)
            text.replace(at, started.first().size(), program_name());
    }
    const bool names_kinds = !spec || spec->options.contains(QStringLiteral("kind"));
    return text + QLatin1Char('\n') + (names_kinds ? kind_list() + QLatin1Char('\n') : QString()) +
           exit_code_table();
}

ParseOutcome usage_error(const QString& text) {
    ParseOutcome outcome;
    outcome.error = true;
    outcome.message = text;
    outcome.cause = tr("usage error");
    outcome.exit_code = to_int(ExitCode::Usage);
    outcome.text = QStringLiteral("korinte-cli: ") + text + QLatin1Char('\n') +
                   tr("Try 'korinte-cli --help'.") + QLatin1Char('\n');
    return outcome;
}

std::optional<int> speed_index(const QString& text) {
    for (int index = 0; index <= 6; ++index)
        if (text == QString::number(speed_bits_per_second(index)))
            return index;
    return std::nullopt;
}

ParseOutcome parse_arguments(const QStringList& arguments);

} // namespace

QStringList command_names() {
    QStringList names;
    for (const CommandSpec& spec : command_specs())
        names << QString::fromLatin1(spec.name);
    return names;
}

ParseOutcome parse_command_line(const QStringList& arguments) {
    ParseOutcome parsed = parse_arguments(arguments);
    // --json counts wherever it stands before "--", even on a line that did not parse.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    parsed.json = arguments.mid(1, end < 0 ? -1 : end - 1).contains(QStringLiteral("--json"));
    return parsed;
}

namespace {

ParseOutcome parse_arguments(const QStringList& arguments) {
    const Options options;
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions(options.common());
    parser.addOptions(options.command_only());
    if (!parser.parse(arguments))
        return usage_error(parser.errorText());

    const QStringList positional = parser.positionalArguments();
    const QString command = positional.isEmpty() ? QString() : positional.first().toLower();
    const CommandSpec* spec = find_spec(command);

    ParseOutcome outcome;
    if (parser.isSet(version)) {
        outcome.text = QCoreApplication::applicationName() + QLatin1Char(' ') +
                       QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return outcome;
    }
    if (parser.isSet(help)) {
        outcome.text = help_text(options, spec);
        return outcome;
    }
    if (command.isEmpty())
        return usage_error(tr("no command given"));
    if (!spec)
        return usage_error(tr("unknown command '%1'").arg(positional.first()));

    for (const QCommandLineOption& option : options.command_only()) {
        const QString name = option.names().last();
        if (parser.isSet(option) && !spec->options.contains(name))
            return usage_error(
                tr("'%1' takes no option --%2").arg(QLatin1String(spec->name), name));
    }

    CliRequest request;
    request.command = command;
    request.arguments = positional.mid(1);
    request.assign = parser.isSet(options.assign);
    const int count = static_cast<int>(request.arguments.size());
    const int wanted_min = request.assign ? 2 : spec->min_arguments;
    const int wanted_max =
        request.assign ? 2 : (command == QLatin1String("ports") ? 0 : spec->max_arguments);
    if (count < wanted_min || (wanted_max >= 0 && count > wanted_max))
        return usage_error(tr("usage: korinte-cli [options] %1 %2")
                               .arg(QLatin1String(spec->name), QLatin1String(spec->syntax)));

    if (parser.isSet(options.port)) {
        const QString port = parser.value(options.port);
        static const QRegularExpression com(QStringLiteral("^com([1-8])$"),
                                            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = com.match(port);
        if (m.hasMatch())
            request.port_number = m.captured(1).toInt();
        else if (port.contains(QLatin1Char('/')))
            request.device_path = port;
        else
            return usage_error(tr("--port %1: give COM1 to COM8 or a device path").arg(port));
    }
    if (parser.isSet(options.speed)) {
        request.speed_index = speed_index(parser.value(options.speed));
        if (!request.speed_index)
            return usage_error(tr("--speed %1: give 300, 600, 1200, 2400, 4800, 9600 or 19200")
                                   .arg(parser.value(options.speed)));
    }
    request.infrared = parser.isSet(options.ir);
    request.trace_path = parser.value(options.trace);
    request.quiet = parser.isSet(options.quiet);
    request.json = parser.isSet(options.json);
    request.output = parser.value(options.output);
    request.yes = parser.isSet(options.yes);
    request.resume = parser.isSet(options.resume);
    request.changed = parser.isSet(options.changed);
    request.skip_damaged = parser.isSet(options.skip_damaged);
    request.unfinished = parser.isSet(options.unfinished);
    request.kind = parser.value(options.kind);
    request.save = parser.isSet(options.save);
    request.device_listing = parser.isSet(options.device);
    request.keep = parser.value(options.keep);
    request.device_name = parser.value(options.as);
    if (parser.isSet(options.as) && request.arguments.size() != 2)
        return usage_error(tr("put --as NAME sends one file; give one"));
    if (parser.isSet(options.kind) && !is_kind_letter(request.kind))
        return usage_error(tr("--kind %1: give one of P, D, M, R, S, T or B").arg(request.kind));
    outcome.request = request;
    return outcome;
}

} // namespace

} // namespace korinte::cli
