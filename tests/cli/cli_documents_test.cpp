// The installed program's own documents tell what it does: the upstream changelog names every
// command and option --help lists, and the man page's synopsis has --help's order.
#include "tests/cli/cli_process_fixture.h"

#include <QRegularExpression>

namespace korinte::testing {
namespace {

// Compares the text of --help with two files of the source tree. One test gathers the command
// names and long options from the help and looks for them as whole words in the changelog; the
// other checks that the man page's synopsis puts the options before the command, as the usage line
// does. Both need the source tree at hand, not just the built program.
class CliDocumentsTest : public CliProcessTest {
protected:
    static QString source_file(const QString& relative) {
        // The sample device lies in the source tree at sim/sample-device.
        return QDir(QString::fromLocal8Bit(kCliSampleDevice) + QStringLiteral("/../.."))
            .filePath(relative);
    }
};

TEST_F(CliDocumentsTest, TheChangelogNamesEveryCommandAndOptionOfTheHelp) {
    const CliResult r = run_cli({"--help"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    const QString help = r.out_text();
    const QString changelog = QString::fromUtf8(read_all(source_file("packaging/changelog.in")));
    ASSERT_FALSE(changelog.isEmpty());

    QStringList named;
    const qsizetype commands = help.indexOf(QStringLiteral("Commands:\n"));
    ASSERT_GE(commands, 0) << r.out.toStdString();
    // Wants exactly two spaces before the name, so a continuation line with a deeper indent is not
    // taken for a command.
    static const QRegularExpression command_line(QStringLiteral("^  ([a-z-]+)[ \\n]"),
                                                 QRegularExpression::MultilineOption);
    // Cuts from the heading to the next blank line, which keeps indented lines of later sections
    // out.
    const QString listed =
        help.mid(commands, help.indexOf(QStringLiteral("\n\n"), commands) - commands);
    for (auto m = command_line.globalMatch(listed); m.hasNext();)
        named << m.next().captured(1);
    // The list was read: the commands added after the first version are in it.
    for (const char* added : {"verify", "backups", "prune", "doctor"})
        EXPECT_TRUE(named.contains(QLatin1String(added))) << added << listed.toStdString();
    static const QRegularExpression option(QStringLiteral("(--[a-z][a-z-]+)"));
    const QString options = help.mid(help.indexOf(QStringLiteral("Options:\n")));
    for (auto m = option.globalMatch(options); m.hasNext();) {
        const QString name = m.next().captured(1);
        // The help may mention an option several times, so a name is taken once.
        if (!named.contains(name) &&
            !QStringList{"--help", "--help-all", "--version"}.contains(name))
            named << name;
    }
    for (const QString& name : named) {
        // The neighbours may be neither lowercase letters nor hyphens: "list" is not found inside
        // "listed", nor "--output" inside "--output-dir".
        const QRegularExpression word(QStringLiteral("(^|[^a-z-])") +
                                      QRegularExpression::escape(name) +
                                      QStringLiteral("($|[^a-z-])"));
        EXPECT_TRUE(changelog.contains(word))
            << "the changelog does not name " << name.toStdString();
    }
}

TEST_F(CliDocumentsTest, TheManPagesSynopsisPutsTheOptionsWhereTheHelpDoes) {
    const QString usage = run_cli({"--help"}).out_text().section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(usage, QStringLiteral("Usage: korinte-cli [options] COMMAND [ARGS]"));
    const QString man = QString::fromUtf8(read_all(source_file("packaging/man/korinte-cli.1")));
    // Takes the first form of the synopsis, up to the first .br. A missing heading gives an empty
    // text, which the next assertion reports.
    const QString synopsis = man.section(QStringLiteral(".SH SYNOPSIS\n"), 1).section(".br", 0, 0);
    ASSERT_FALSE(synopsis.isEmpty());
    const qsizetype options = synopsis.indexOf(QStringLiteral("options"));
    const qsizetype command = synopsis.indexOf(QStringLiteral("command"));
    // A missing "command" needs no check of its own: its index of -1 fails the comparison below.
    ASSERT_GE(options, 0) << synopsis.toStdString();
    EXPECT_LT(options, command) << synopsis.toStdString();
}

} // namespace
} // namespace korinte::testing
