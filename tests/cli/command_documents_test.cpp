// The shell completions and the man page that the package ships follow korinte-cli's command
// table: each names every command and every option, and a completion offers a command exactly
// the options it takes. bash and fish are asked as they complete a line; zsh's file and the man
// page are read.
#include "cli/command_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace korinte::testing {
namespace {

using cli::command_options;
using cli::command_specs;
using cli::CommandSpec;
using cli::common_options;
using cli::OptionSpec;

#ifdef KORINTE_PACKAGING_DIR
// The folder must hold completions/ and man/, since the readers below append those paths to it.
const char* const kPackagingDir = KORINTE_PACKAGING_DIR;
#else
const char* const kPackagingDir = "";
#endif

// A file that cannot be opened reads the same as an empty one, so callers take an empty result as
// "cannot be read".
QString text_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The long name is last in the list. man_findings() relies on that when it takes names.last() to
// look an option up, and it joins the list in this order to form the heading it expects.
QStringList spellings(const OptionSpec& option) {
    QStringList names;
    // An option without a letter has a null pointer here and gets its long spelling alone.
    if (option.letter)
        names << QStringLiteral("-") + QLatin1String(option.letter);
    names << QStringLiteral("--") + QLatin1String(option.name);
    return names;
}

// Qt's parser adds these to every command.
const QStringList kParserOptions = {"-h", "--help", "-v", "--version"};

// The parser's own four spellings are not in the command table, so they are added by hand. Without
// them a completion that offers --help would be reported as offering an unknown option.
QStringList common_spellings() {
    QStringList names = kParserOptions;
    for (const OptionSpec& option : common_options())
        names << spellings(option);
    return names;
}

// Nothing is filtered out here, so a spelling used by two options appears twice. The CommandTable
// test counts on that to find clashing names.
QStringList every_spelling() {
    QStringList names = common_spellings();
    for (const OptionSpec& option : command_options())
        names << spellings(option);
    return names;
}

// What one command takes: the common options and its row's own.
QStringList spellings_of(const CommandSpec& spec) {
    // A row that names an unknown option is passed over here without a word. The CommandTable test
    // is what reports it.
    QStringList names = common_spellings();
    for (const QString& name : spec.options)
        if (const OptionSpec* option = cli::find_command_option(name))
            names << spellings(*option);
    return names;
}

// The names come in table order. questions() asks in that order, offered_from_answers() reads the
// answers back by the same index, and man_findings() compares the man page's order with it.
QStringList command_names() {
    QStringList names;
    for (const CommandSpec& spec : command_specs())
        names << QLatin1String(spec.name);
    return names;
}

// The packets raw sends, from the one list its syntax and its usage error are built from.
QStringList raw_packets() {
    return cli::raw_packet_names();
}

// What a document offers, per question: the commands, the options before a command, and each
// command's options and raw's arguments.
struct Offered {
    // The order of the commands and options does not matter to compare(), which looks names up
    // rather than comparing positions.
    QStringList commands;
    QStringList before_command;
    // A command with no entry here reads as an empty list, so compare() reports each option it
    // should take as lacking.
    QHash<QString, QStringList> options; // by command
    QStringList raw_arguments;
};

// The findings of one document against the table, each naming the document.
QStringList compare(const QString& document, const Offered& offered) {
    // Commands and their options are checked in both directions: what the table has and the
    // document lacks, then what the document offers and the table does not know. An empty result
    // means the two agree.
    QStringList findings;
    const auto say = [&](const QString& text) {
        findings << document + QStringLiteral(": ") + text;
    };
    for (const QString& name : command_names())
        if (!offered.commands.contains(name))
            say(QStringLiteral("lacks the command ") + name);
    for (const QString& name : offered.commands)
        if (!command_names().contains(name))
            say(QStringLiteral("offers the command ") + name + QStringLiteral(", which is none"));
    for (const QString& name : common_spellings())
        if (!offered.before_command.contains(name))
            say(QStringLiteral("lacks ") + name + QStringLiteral(" before a command"));
    // This is looser than the check per command below: an option that belongs to some command
    // passes, and just a spelling found nowhere in the table is reported.
    for (const QString& name : offered.before_command)
        if (!every_spelling().contains(name))
            say(QStringLiteral("offers ") + name + QStringLiteral(", which is no option"));
    for (const CommandSpec& spec : command_specs()) {
        const QString command = QLatin1String(spec.name);
        const QStringList wanted = spellings_of(spec);
        const QStringList got = offered.options.value(command);
        for (const QString& name : wanted)
            if (!got.contains(name))
                say(command + QStringLiteral(" lacks ") + name);
        for (const QString& name : got)
            if (!wanted.contains(name))
                say(command + QStringLiteral(" offers ") + name +
                    QStringLiteral(", which it does not take"));
    }
    // Both lists are sorted copies, so the order of the packets is free, but one that is missing,
    // extra or offered twice makes the lists differ.
    QStringList raw = offered.raw_arguments;
    QStringList wanted_raw = raw_packets();
    raw.sort();
    wanted_raw.sort();
    if (raw != wanted_raw)
        say(QStringLiteral("raw offers ") + raw.join(QLatin1Char(' ')) + QStringLiteral(", not ") +
            wanted_raw.join(QLatin1Char(' ')));
    return findings;
}

QStringList words_of(const QString& line) {
    // Skipping empty parts makes an empty answer an empty list, not a list holding one empty word.
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The questions asked of bash and fish, one completion each: the commands, the options before
// a command, each command's options, raw's arguments.
QStringList questions() {
    // The position of a line is its meaning: 0 asks for commands, 1 for options before a command,
    // 2 + i for the options of command i, and the last for raw's arguments. A new question must
    // also be placed in offered_from_answers(). The trailing space matters, as it asks for a new
    // word rather than the end of the last one.
    QStringList lines = {QStringLiteral("korinte-cli "), QStringLiteral("korinte-cli -")};
    for (const QString& name : command_names())
        lines << QStringLiteral("korinte-cli %1 -").arg(name);
    lines << QStringLiteral("korinte-cli raw ");
    return lines;
}

Offered offered_from_answers(const QStringList& answers) {
    Offered offered;
    // With a wrong number of answers the indexes below would pair answers with the wrong questions
    // or run past the end. The empty result instead makes compare() report everything as lacking.
    if (answers.size() != questions().size())
        return offered;
    offered.commands = words_of(answers[0]);
    offered.before_command = words_of(answers[1]);
    const QStringList names = command_names();
    for (qsizetype i = 0; i < names.size(); ++i)
        offered.options[names[i]] = words_of(answers[2 + i]);
    offered.raw_arguments = words_of(answers.last());
    return offered;
}

// Runs program with arguments; its standard output, one line an answer, or nullopt with why.
std::optional<QStringList> answers_of(const QString& program, const QStringList& arguments,
                                      QString& why) {
    QProcess shell;
    shell.setWorkingDirectory(QDir::tempPath());
    shell.start(program, arguments);
    // waitForFinished() is false both when the program cannot be started and when it is still
    // running after 60 seconds, so a shell that is not installed also ends up here as a failure.
    if (!shell.waitForFinished(60000) || shell.exitStatus() != QProcess::NormalExit ||
        shell.exitCode() != 0) {
        why =
            program + QStringLiteral(" failed: ") + QString::fromUtf8(shell.readAllStandardError());
        return std::nullopt;
    }
    // Empty lines are kept, because an empty answer must still hold its place. The output ends in
    // a newline, which splits off one more empty piece at the end, and mid() cuts that away.
    return QString::fromUtf8(shell.readAllStandardOutput())
        .split(QLatin1Char('\n'))
        .mid(0, questions().size());
}

// bash completes each line as bash-completion calls the completion function.
QStringList bash_findings(const QString& packaging) {
    // The loop builds by hand the variables a completion function reads. For "korinte-cli put -"
    // the words are korinte-cli, put and -, COMP_CWORD is 2, and the function is given "-" as the
    // current word and "put" as the one before. For "korinte-cli " the added empty word makes
    // COMP_CWORD 1. The echo prints a line even when COMPREPLY is empty, which keeps the answers
    // in step with the questions.
    static const char* const script = R"(
source /usr/share/bash-completion/bash_completion || exit 1
source "$1" || exit 1
shift
for line in "$@"; do
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _korinte_cli korinte-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"
done
)";
    QString why;
    // After -c and the script, bash takes the next argument as $0, hence the extra "bash". The
    // completion file is then $1, and the script's shift leaves just the questions in "$@".
    const auto answers =
        answers_of(QStringLiteral("bash"),
                   QStringList{QStringLiteral("-c"), QLatin1String(script), QStringLiteral("bash"),
                               packaging + QStringLiteral("/completions/korinte-cli.bash")} +
                       questions(),
                   why);
    if (!answers)
        return {QStringLiteral("korinte-cli.bash: ") + why};
    return compare(QStringLiteral("korinte-cli.bash"), offered_from_answers(*answers));
}

QStringList fish_findings(const QString& packaging) {
    // complete -C prints each candidate with a tab and its description, so the first field is kept
    // and the candidates are joined into one line. Unlike bash, fish puts the first argument after
    // the script straight into $argv[1], so no placeholder for a program name is passed.
    static const char* const script =
        R"(source $argv[1]; or exit 1
for line in $argv[2..-1]
    echo (complete -C "$line" | string split -f1 \t | string join ' ')
end)";
    QString why;
    // --no-config keeps the user's own fish configuration from adding to or changing the answers.
    const auto answers = answers_of(
        QStringLiteral("fish"),
        QStringList{QStringLiteral("--no-config"), QStringLiteral("-c"), QLatin1String(script),
                    packaging + QStringLiteral("/completions/korinte-cli.fish")} +
            questions(),
        why);
    if (!answers)
        return {QStringLiteral("korinte-cli.fish: ") + why};
    return compare(QStringLiteral("korinte-cli.fish"), offered_from_answers(*answers));
}

// The options a piece of zsh's _arguments specs names ("--as=[...]:name:", "{-o+,--output=}"),
// descriptions in brackets left out.
QStringList zsh_options(QString specs) {
    // Descriptions go first, since their prose could hold something that looks like an option.
    static const QRegularExpression description(QStringLiteral("\\[[^\\]]*\\]"));
    // The lookbehind stops a match from starting inside a word, so the "-data" of "receive-data"
    // is not taken for an option. The name ends at the first character that is neither a lowercase
    // letter nor a hyphen: "{-o+,--output=}" gives -o and --output.
    static const QRegularExpression option(QStringLiteral("(?<![A-Za-z0-9_-])(--?[a-z][a-z-]*)"));
    specs.remove(description);
    QStringList names;
    for (auto m = option.globalMatch(specs); m.hasNext();) {
        const QString name = m.next().captured(1);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

// The text of `NAME=(` ... `)` in zsh's file.
QString zsh_array(const QString& text, const QString& name) {
    // The match is the shortest one, so the array ends at the first line that holds nothing but
    // its closing parenthesis. The opening parenthesis must end its own line. An array laid out
    // otherwise is not found and yields an empty string.
    const QRegularExpression array(QStringLiteral("\\b") + name +
                                       QStringLiteral("=\\(\\n(.*?)\\n\\s*\\)\\n"),
                                   QRegularExpression::DotMatchesEverythingOption);
    return array.match(text).captured(1);
}

QStringList zsh_findings(const QString& packaging) {
    // The file is taken apart as text, so what is found depends on its layout: variables are
    // written out first, then the two arrays and the branches of the case are read, and the result
    // goes through the same compare() as the answers of the shells.
    QString text = text_of(packaging + QStringLiteral("/completions/_korinte-cli"));
    if (text.isEmpty())
        return {QStringLiteral("_korinte-cli: cannot be read")};
    // The specs the file keeps in variables ($json, $yes, $kind) are written out where used.
    static const QRegularExpression variable(QStringLiteral("^\\s*local (\\w+)='(.*)'$"),
                                             QRegularExpression::MultilineOption);
    // The iterator keeps the text it was made from, so changing text inside the loop does not
    // disturb the matches still to come.
    for (auto m = variable.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch v = m.next();
        // The lookahead keeps a short variable name from matching the start of a longer one, which
        // would leave the rest of that name behind in the specs.
        const QRegularExpression use(QStringLiteral("\\$") + v.captured(1) +
                                     QStringLiteral("(?![A-Za-z0-9_])"));
        // The specs hold no backslash before a digit, which would name a captured group.
        text.replace(use, v.captured(2));
    }

    Offered offered;
    // An entry's command is what stands between its opening quote and the first colon:
    // 'backups:list the backups, newest first' gives backups.
    static const QRegularExpression command(QStringLiteral("^\\s*[\"']([a-z-]+):"),
                                            QRegularExpression::MultilineOption);
    for (auto m = command.globalMatch(zsh_array(text, QStringLiteral("commands"))); m.hasNext();)
        offered.commands << m.next().captured(1);
    // This list serves twice, as the options before a command and as part of what each branch
    // offers. An option missing from it is therefore reported once for the former and again for
    // each command.
    const QStringList common = zsh_options(zsh_array(text, QStringLiteral("common")));
    offered.before_command = common;

    // Each branch of `case $words[1] in`, from its pattern to its ";;".
    const qsizetype cases = text.indexOf(QStringLiteral("case $words[1] in"));
    // The text stops at the first esac after the case, so a case nested in a branch would cut off
    // the branches that follow it.
    const QString branches = text.mid(cases, text.indexOf(QStringLiteral("esac"), cases) - cases);
    // A branch runs to its first ";;". Its pattern may join several commands with "|", and the
    // loop below gives the same options to each of them.
    static const QRegularExpression branch(QStringLiteral("^\\s*([a-z| -]+)\\)(.*?);;"),
                                           QRegularExpression::MultilineOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    for (auto m = branch.globalMatch(branches); m.hasNext();) {
        const QRegularExpressionMatch b = m.next();
        for (const QString& name : b.captured(1).split(QLatin1Char('|'))) {
            offered.options[name.trimmed()] = common + zsh_options(b.captured(2));
            if (name.trimmed() == QLatin1String("raw")) {
                // For raw the arguments are the capitals between ":(" and ")'", so ":(CFU CLE)'"
                // gives CFU and CLE.
                static const QRegularExpression values(QStringLiteral(":\\(([A-Z ]+)\\)'"));
                offered.raw_arguments = words_of(values.match(b.captured(2)).captured(1));
            }
        }
    }
    return compare(QStringLiteral("_korinte-cli"), offered);
}

// A line of the man page's source as it reads: the macro's arguments joined (with spaces for
// .B and .I, without for the alternating ones such as .BR), font changes and escapes dropped.
QString man_heading(const QString& line) {
    // Group 1 holds a quoted argument without its quotes, group 2 a bare word. The line .BI
    // \-\-keep " N" has the arguments "\-\-keep" and " N"; joined without a space and with the
    // escapes replaced they read "--keep N".
    static const QRegularExpression argument(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    QStringList arguments;
    for (auto m = argument.globalMatch(line.section(QLatin1Char(' '), 1)); m.hasNext();) {
        const QRegularExpressionMatch a = m.next();
        // The start of group 1 is -1 when it took no part in the match. Testing that, rather than
        // whether the text is empty, tells a quoted empty argument from a bare word.
        arguments << (a.capturedStart(1) >= 0 ? a.captured(1) : a.captured(2));
    }
    const QString macro = line.section(QLatin1Char(' '), 0, 0);
    QString text = macro == QLatin1String(".B") || macro == QLatin1String(".I")
                       ? arguments.join(QLatin1Char(' '))
                       : arguments.join(QString());
    static const QRegularExpression font(QStringLiteral("\\\\f[BIRP]"));
    text.remove(font);
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    return text.trimmed();
}

// The headings of the entries (.TP) of one section.
QStringList man_entries(const QString& page, const QString& section) {
    // The section runs from the line after its .SH to the next .SH or the end of the page. A
    // section that is not there gives no headings, so the caller reports its entries as lacking.
    QStringList headings;
    const QStringList lines = page.section(QStringLiteral(".SH ") + section + QLatin1Char('\n'), 1)
                                  .section(QStringLiteral("\n.SH "), 0, 0)
                                  .split(QLatin1Char('\n'));
    // The heading is the line right after .TP. The bound leaves out a .TP on the last line, which
    // has none.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == QLatin1String(".TP"))
            headings << man_heading(lines[i + 1]);
    return headings;
}

// COMMANDS has an entry for each command, in --help's order, headed by its name and syntax;
// OPTIONS one for each option, headed by its spellings and its value's name.
QStringList man_findings(const QString& packaging) {
    QStringList findings;
    const auto say = [&](const QString& text) {
        findings << QStringLiteral("korinte-cli.1: ") + text;
    };
    const QString page = text_of(packaging + QStringLiteral("/man/korinte-cli.1"));
    if (page.isEmpty())
        return {QStringLiteral("korinte-cli.1: cannot be read")};

    // entries and documented run in parallel, so an index found by command name in one gives the
    // full heading in the other.
    const QStringList entries = man_entries(page, QStringLiteral("COMMANDS"));
    QStringList documented;
    for (const QString& heading : entries)
        documented << heading.section(QLatin1Char(' '), 0, 0);
    for (const CommandSpec& spec : command_specs()) {
        const QString name = QLatin1String(spec.name);
        const qsizetype at = documented.indexOf(name);
        if (at < 0) {
            say(QStringLiteral("lacks the command ") + name);
            continue;
        }
        const QString wanted = name + QLatin1Char(' ') + QLatin1String(spec.syntax);
        // The whole heading must match, so a changed letter or bracket in the syntax is a finding
        // even though the command itself is there.
        if (entries[at] != wanted)
            say(QStringLiteral("heads %1 with '%2', not '%3'").arg(name, entries[at], wanted));
    }
    const qsizetype raw = documented.indexOf(QStringLiteral("raw"));
    // What follows the name is split at the bars: "raw CFU|CLE" gives CFU and CLE. Without an
    // entry for raw the list stays empty and the packets are not checked, as the missing command
    // is already reported above.
    const QStringList raw_heading =
        raw < 0 ? QStringList() : entries[raw].section(QLatin1Char(' '), 1).split(QLatin1Char('|'));
    for (const QString& packet : raw_packets())
        if (raw >= 0 && !raw_heading.contains(packet))
            say(QStringLiteral("raw lacks the packet ") + packet);
    for (const QString& name : documented)
        if (!command_names().contains(name))
            say(QStringLiteral("describes the command ") + name +
                QStringLiteral(", which is none"));
    // Both lists are cut down to the names they share before they are compared, so a missing or
    // unknown command does not count as a wrong order too. A command described twice still does.
    QStringList in_order = documented;
    in_order.removeIf([](const QString& name) { return !command_names().contains(name); });
    QStringList table_order = command_names();
    table_order.removeIf([&](const QString& name) { return !documented.contains(name); });
    if (in_order != table_order)
        say(QStringLiteral("lists the commands in another order than --help"));

    const QStringList options = man_entries(page, QStringLiteral("OPTIONS"));
    // The parser's own options are not in this list, so the page need not describe them. The last
    // loop accepts them all the same, because every_spelling() includes them.
    QList<OptionSpec> every = common_options();
    every << command_options();
    static const QRegularExpression spelled(QStringLiteral("(?<![a-z-])(--?[a-z][a-z-]*)"));
    const auto spellings_in = [](const QString& heading) {
        QStringList names;
        for (auto m = spelled.globalMatch(heading); m.hasNext();)
            names << m.next().captured(1);
        return names;
    };
    for (const OptionSpec& option : every) {
        const QStringList names = spellings(option);
        // An entry is found by its long name alone. A wrong letter or value name is thus reported
        // as a wrong heading, not as a missing option.
        const auto entry = std::find_if(options.begin(), options.end(), [&](const QString& h) {
            return spellings_in(h).contains(names.last());
        });
        if (entry == options.end()) {
            say(QStringLiteral("lacks the option ") + names.last());
            continue;
        }
        // An option with a value has its name after the spellings, as in "--keep N", and the
        // heading must equal this exactly.
        QString wanted = names.join(QStringLiteral(", "));
        if (option.value_name)
            wanted += QLatin1Char(' ') + QLatin1String(option.value_name);
        if (*entry != wanted)
            say(QStringLiteral("heads %1 with '%2', not '%3'").arg(names.last(), *entry, wanted));
    }
    for (const QString& heading : options)
        for (const QString& name : spellings_in(heading))
            if (!every_spelling().contains(name))
                say(QStringLiteral("describes ") + name + QStringLiteral(", which is no option"));
    return findings;
}

// The document checks take the table as the truth, so the table is checked against itself here:
// rows may name just known options, no option is left without a command, and no spelling is used
// twice.
TEST(CommandTable, EveryOptionARowNamesIsAnOptionAndEveryOptionIsTakenByACommand) {
    QStringList taken;
    for (const CommandSpec& spec : command_specs()) {
        EXPECT_TRUE(spec.run != nullptr) << spec.name;
        for (const QString& name : spec.options) {
            EXPECT_NE(cli::find_command_option(name), nullptr)
                << spec.name << " names --" << name.toStdString() << ", which is no option";
            taken << name;
        }
    }
    for (const OptionSpec& option : command_options())
        EXPECT_TRUE(taken.contains(QLatin1String(option.name)))
            << "no command takes --" << option.name;
    QStringList names = every_spelling();
    names.removeDuplicates();
    EXPECT_EQ(names.size(), every_spelling().size()) << "two options share a name";
}

struct Document {
    const char* name;
    // The folder is a parameter so that the same reader can be run on the shipped documents and on
    // a broken copy.
    QStringList (*findings)(const QString& packaging);
};

const Document kDocuments[] = {
    {"korinte-cli.bash", bash_findings},
    {"korinte-cli.fish", fish_findings},
    {"_korinte-cli", zsh_findings},
    {"korinte-cli.1", man_findings},
};

TEST(CommandDocuments, EachShippedDocumentFollowsTheCommandTable) {
    const QString packaging = QString::fromLocal8Bit(kPackagingDir);
    // A wrong folder ends the test here, before the readers turn it into a long list of findings.
    ASSERT_TRUE(QFile::exists(packaging + QStringLiteral("/man/korinte-cli.1"))) << kPackagingDir;
    for (const Document& document : kDocuments) {
        const QStringList findings = document.findings(packaging);
        EXPECT_TRUE(findings.isEmpty()) << document.name << ":\n"
                                        << findings.join(QLatin1Char('\n')).toStdString();
    }
}

// A copy of the shipped documents with one line broken is caught, and the finding says what
// it lacks.
struct Break {
    const char* document; // as in kDocuments
    const char* file;     // under packaging/
    // This text must occur exactly once in the file, so rewording a shipped document at such a
    // place means changing the entry here as well.
    const char* from;
    const char* to;
    // The start of the expected finding, not all of it. "raw offers" is enough where the rest
    // would repeat the packet lists.
    const char* finding;
};

// An entry names one finding that its break must cause, though others may come with it: with "raw"
// turned into "rab", fish both lacks the command raw and offers one that is none.
const Break kBreaks[] = {
    {"korinte-cli.bash", "completions/korinte-cli.bash", " doctor raw\"", " raw\"",
     "korinte-cli.bash: lacks the command doctor"},
    {"korinte-cli.bash", "completions/korinte-cli.bash", "put) echo \"--json --as\"",
     "put) echo \"--json\"", "korinte-cli.bash: put lacks --as"},
    {"korinte-cli.bash", "completions/korinte-cli.bash", "verify) echo \"--device --json\"",
     "verify) echo \"--device --json --yes\"",
     "korinte-cli.bash: verify offers --yes, which it does not take"},
    {"korinte-cli.fish", "completions/korinte-cli.fish", "-a raw -d", "-a rab -d",
     "korinte-cli.fish: lacks the command raw"},
    {"korinte-cli.fish", "completions/korinte-cli.fish", "-l keep -x", "-l kept -x",
     "korinte-cli.fish: prune lacks --keep"},
    {"korinte-cli.fish", "completions/korinte-cli.fish", "-a 'CFV CFF CFD CFC CFU CLE'",
     "-a 'CFV CFF CFD CFC CFU'", "korinte-cli.fish: raw offers"},
    {"korinte-cli.bash", "completions/korinte-cli.bash", "=\"CFV CFF CFD CFC CFU CLE\"",
     "=\"CFV CFF CFD CFU CLE\"", "korinte-cli.bash: raw offers"},
    {"_korinte-cli", "completions/_korinte-cli", "(CFV CFF CFD CFC CFU CLE)",
     "(CFF CFD CFC CFU CLE)", "_korinte-cli: raw offers"},
    {"_korinte-cli", "completions/_korinte-cli", "'backups:list the backups, newest first'", "",
     "_korinte-cli: lacks the command backups"},
    {"_korinte-cli", "completions/_korinte-cli",
     "'--changed[take the unchanged files from the newest complete backup]'", "",
     "_korinte-cli: backup lacks --changed"},
    {"_korinte-cli", "completions/_korinte-cli", "'--ir[use the infrared adapter (9600 8O1)]'", "",
     "_korinte-cli: lacks --ir before a command"},
    {"korinte-cli.1", "man/korinte-cli.1", ".BR receive\\-data \"", ".BR receive \"",
     "korinte-cli.1: lacks the command receive-data"},
    {"korinte-cli.1", "man/korinte-cli.1", ".BI get \" DRIVE NAME\" \"\\fR... [\\fB\\-o\\fR",
     ".BI get \" DRIVE NAME\" \"\\fR... [\\fB\\-O\\fR", "korinte-cli.1: heads get with"},
    {"korinte-cli.1", "man/korinte-cli.1", "CFU|CLE\"", "CFU\"",
     "korinte-cli.1: raw lacks the packet CLE"},
    {"korinte-cli.1", "man/korinte-cli.1", ".TP\n.B \\-\\-unfinished\n", ".TP\n.B \\-\\-unfinish\n",
     "korinte-cli.1: lacks the option --unfinished"},
    {"korinte-cli.1", "man/korinte-cli.1", ".BI \\-\\-keep \" N\"", ".B \\-\\-keep",
     "korinte-cli.1: heads --keep with '--keep', not '--keep N'"},
};

TEST(CommandDocuments, ABrokenCopyOfEachDocumentIsCaught) {
    const QString packaging = QString::fromLocal8Bit(kPackagingDir);
    for (const Break& broken : kBreaks) {
        SCOPED_TRACE(broken.finding);
        QTemporaryDir copy;
        ASSERT_TRUE(copy.isValid());
        // The copy keeps the layout of the packaging folder, so a reader finds its document under
        // the same relative path.
        for (const char* file : {"completions/korinte-cli.bash", "completions/korinte-cli.fish",
                                 "completions/_korinte-cli", "man/korinte-cli.1"}) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(copy.filePath(QLatin1String(file))).path()));
            ASSERT_TRUE(QFile::copy(packaging + QLatin1Char('/') + QLatin1String(file),
                                    copy.filePath(QLatin1String(file))));
        }
        const QString path = copy.filePath(QLatin1String(broken.file));
        QString text = text_of(path);
        // A count of 0 means the document's wording has moved on and nothing would be broken; with
        // 2 or more the replacement would change several places at once.
        ASSERT_EQ(text.count(QLatin1String(broken.from)), 1) << "the break does not apply";
        text.replace(QLatin1String(broken.from), QLatin1String(broken.to));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text.toUtf8()), text.toUtf8().size());
        // The file object lives on to the end of this pass, so it is closed here to have the text
        // written out before a reader or a shell opens the path.
        file.close();

        // The names are compared as text; comparing the two char pointers would not be reliable.
        const auto document =
            std::find_if(std::begin(kDocuments), std::end(kDocuments), [&](const Document& d) {
                return QLatin1String(d.name) == QLatin1String(broken.document);
            });
        ASSERT_NE(document, std::end(kDocuments));
        const QStringList findings = document->findings(copy.path());
        // One finding with the expected start is enough, since a single break can have several
        // effects.
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const QString& f) {
            return f.startsWith(broken.finding);
        })) << findings.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
} // namespace korinte::testing
