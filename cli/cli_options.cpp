/*
 * Turns the arguments of one run into either a checked request or a text to print with its exit
 * code. The option and command tables feed both jobs: their entries become Qt options for parsing
 * and again for the help text. Parsing accepts the options of all commands together, and a later
 * step refuses those the chosen command does not list. The checks run in a fixed order and the
 * first to fail returns through usage_error(). The public entry point then adds the --json flag to
 * whatever came back.
 */
#include "cli/cli_options.h"

#include "cli/command_table.h"
#include "cli/exit_codes.h"
#include "cli/help_wrap.h"
#include "settings/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

namespace korinte::cli {

namespace {

// The context has to stay the one in the QT_TRANSLATE_NOOP entries below, or their texts would be
// looked up in the wrong place and stay untranslated.
QString tr(const char* text) {
    return QCoreApplication::translate("korinte-cli", text);
}

QCommandLineOption to_option(const OptionSpec& spec) {
    QStringList names;
    // A null letter leaves the option with its long name alone.
    if (spec.letter)
        names << QLatin1String(spec.letter);
    names << QLatin1String(spec.name);
    // The value name is what makes Qt expect a value after the option. Without one the option is a
    // plain flag, and "--flag=x" fails to parse.
    if (spec.value_name)
        return QCommandLineOption(names, tr(spec.help), QLatin1String(spec.value_name));
    return QCommandLineOption(names, tr(spec.help));
}

QList<QCommandLineOption> to_options(const QList<OptionSpec>& specs) {
    QList<QCommandLineOption> options;
    for (const OptionSpec& spec : specs)
        options << to_option(spec);
    return options;
}

// The letters of --kind and the device function each names in the steps.
struct KindLetter {
    const char* letter;
    const char* function;
};

// QT_TRANSLATE_NOOP only marks a text for the catalogue. The list keeps the English, built once on
// the first call, and kind_list() translates it when it is shown.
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

// Compares the whole text and ignores case: "p" passes, while "PD" and an empty text do not. The
// request keeps the letter in the case it was typed.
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
    // arg() with several arguments fills all places in one pass, so a percent sign inside a syntax
    // or summary is not taken for a place marker.
    for (const CommandSpec& spec : command_specs())
        text += QStringLiteral("  %1 %2\n      %3\n")
                    .arg(QLatin1String(spec.name), QLatin1String(spec.syntax), tr(spec.summary));
    text += QLatin1Char('\n') +
            tr("'korinte-cli COMMAND --help' describes one command. Results go to standard "
               "output, messages and progress to standard error.") +
            QLatin1Char('\n');
    return text;
}

// A null spec gives the general help with the options of all commands; otherwise only that
// command's own are listed beside the common ones. The parser here never parses anything, it just
// lays out the text.
QString help_text(const CommandSpec* spec) {
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QList<QCommandLineOption> listed = to_options(common_options());
    if (spec) {
        // A name the option table does not know is skipped, so it is missing from the help without
        // any error.
        for (const QString& name : spec->options)
            if (const OptionSpec* option = find_command_option(name))
                listed << to_option(*option);
    } else {
        listed << to_options(command_options());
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
        // Only the first line is searched, so the same path further down stays as it is. In
        // "Usage: ./korinte-cli [options]" the path is found at 7 and its 13 characters give way
        // to the plain name.
        const qsizetype at = text.left(text.indexOf(QLatin1Char('\n'))).indexOf(started.first());
        if (at >= 0)
            text.replace(at, started.first().size(), program_name());
    }
    // The letters are explained only where --kind can be given: in the general help and for
    // commands that list it.
    const bool names_kinds = !spec || spec->options.contains(QStringLiteral("kind"));
    return text + QLatin1Char('\n') + (names_kinds ? kind_list() + QLatin1Char('\n') : QString()) +
           exit_code_table();
}

// Leaves request empty, so there is nothing to run. The bare text goes to message for the JSON
// report, while text adds the program's name and a hint for the terminal.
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

// Compares as text, not as a number, so "09600" is refused although "9600" is known. The indexes 0
// to 6 have to cover the same seven speeds that the --speed error names.
std::optional<int> speed_index(const QString& text) {
    for (int index = 0; index <= 6; ++index)
        if (text == QString::number(speed_bits_per_second(index)))
            return index;
    return std::nullopt;
}

ParseOutcome parse_arguments(const QStringList& arguments);

} // namespace

ParseOutcome parse_command_line(const QStringList& arguments) {
    ParseOutcome parsed = parse_arguments(arguments);
    // --json counts wherever it stands before "--", even on a line that did not parse.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    // Index 0 is the program's name and is left out. For "korinte-cli list --json -- x" end is 3,
    // so mid(1, 2) looks at "list" and "--json"; without a "--" the length -1 takes everything to
    // the end.
    parsed.json = arguments.mid(1, end < 0 ? -1 : end - 1).contains(QStringLiteral("--json"));
    return parsed;
}

namespace {

ParseOutcome parse_arguments(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions(to_options(common_options()));
    parser.addOptions(to_options(command_options()));
    // Unlike process(), parse() neither prints nor exits, so the error can be returned. It comes
    // before help and version: an unknown option is an error even beside --help.
    if (!parser.parse(arguments))
        return usage_error(parser.errorText());

    const QStringList positional = parser.positionalArguments();
    // Lower case makes "LIST" and "list" the same command; the error for an unknown one still
    // quotes it as typed.
    const QString command = positional.isEmpty() ? QString() : positional.first().toLower();
    const CommandSpec* spec = find_command(command);

    ParseOutcome outcome;
    // Version wins over help, and both come before the command is checked. An unknown command with
    // --help therefore gets the general help, since spec is null.
    if (parser.isSet(version)) {
        outcome.text = QCoreApplication::applicationName() + QLatin1Char(' ') +
                       QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return outcome;
    }
    if (parser.isSet(help)) {
        outcome.text = help_text(spec);
        return outcome;
    }
    if (command.isEmpty())
        return usage_error(tr("no command given"));
    if (!spec)
        return usage_error(tr("unknown command '%1'").arg(positional.first()));

    // Only the command options are walked here, so the common ones pass with whatever command was
    // given.
    for (const OptionSpec& option : command_options()) {
        const QString name = QLatin1String(option.name);
        if (parser.isSet(name) && !spec->options.contains(name))
            return usage_error(
                tr("'%1' takes no option --%2").arg(QLatin1String(spec->name), name));
    }

    CliRequest request;
    request.command = command;
    request.arguments = positional.mid(1);
    request.assign = parser.isSet(QStringLiteral("assign"));
    const int count = static_cast<int>(request.arguments.size());
    // --assign takes exactly two arguments in place of the table's limits. Otherwise ports takes
    // none, whatever its table entry allows, and a negative maximum means no upper limit.
    const int wanted_min = request.assign ? 2 : spec->min_arguments;
    const int wanted_max =
        request.assign ? 2 : (command == QLatin1String("ports") ? 0 : spec->max_arguments);
    if (count < wanted_min || (wanted_max >= 0 && count > wanted_max))
        return usage_error(tr("usage: korinte-cli [options] %1 %2")
                               .arg(QLatin1String(spec->name), QLatin1String(spec->syntax)));

    if (parser.isSet(QStringLiteral("port"))) {
        const QString port = parser.value(QStringLiteral("port"));
        static const QRegularExpression com(QStringLiteral("^com([1-8])$"),
                                            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = com.match(port);
        // "COM3" in any case gives 3. Anything else needs a slash to count as a device path, so
        // "/dev/ttyS0" passes but "ttyS0" and "COM9" are refused.
        if (m.hasMatch())
            request.port_number = m.captured(1).toInt();
        else if (port.contains(QLatin1Char('/')))
            request.device_path = port;
        else
            return usage_error(tr("--port %1: give COM1 to COM8 or a device path").arg(port));
    }
    if (parser.isSet(QStringLiteral("speed"))) {
        request.speed_index = speed_index(parser.value(QStringLiteral("speed")));
        if (!request.speed_index)
            return usage_error(tr("--speed %1: give 300, 600, 1200, 2400, 4800, 9600 or 19200")
                                   .arg(parser.value(QStringLiteral("speed"))));
    }
    request.infrared = parser.isSet(QStringLiteral("ir"));
    request.trace_path = parser.value(QStringLiteral("trace"));
    request.quiet = parser.isSet(QStringLiteral("quiet"));
    request.json = parser.isSet(QStringLiteral("json"));
    request.output = parser.value(QStringLiteral("output"));
    request.yes = parser.isSet(QStringLiteral("yes"));
    request.resume = parser.isSet(QStringLiteral("continue"));
    request.changed = parser.isSet(QStringLiteral("changed"));
    request.skip_damaged = parser.isSet(QStringLiteral("skip-damaged"));
    request.unfinished = parser.isSet(QStringLiteral("unfinished"));
    request.kind = parser.value(QStringLiteral("kind"));
    request.save = parser.isSet(QStringLiteral("save"));
    request.device_listing = parser.isSet(QStringLiteral("device"));
    request.keep = parser.value(QStringLiteral("keep"));
    request.device_name = parser.value(QStringLiteral("as"));
    // Asks isSet() and not the value, because value() is empty both for an option left out and for
    // one given an empty text.
    if (parser.isSet(QStringLiteral("as")) && request.arguments.size() != 2)
        return usage_error(tr("put --as NAME sends one file; give one"));
    if (parser.isSet(QStringLiteral("kind")) && !is_kind_letter(request.kind))
        return usage_error(tr("--kind %1: give one of P, D, M, R, S, T or B").arg(request.kind));
    // The request is handed over only here, after the last check, so no earlier return can carry a
    // half-checked one.
    outcome.request = request;
    return outcome;
}

} // namespace

} // namespace korinte::cli
