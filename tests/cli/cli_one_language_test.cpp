// One language a run, down to the toolkit's words: a Japanese --help is Japanese throughout and
// keeps its words whole, and the system's causes come in the C library's own translation.
#include "cli/help_wrap.h"
#include "tests/cli/cli_process_fixture.h"

#include <QLibraryInfo>
#include <QRegularExpression>

namespace korinte::testing {
namespace {

class CliOneLanguageTest : public CliProcessTest {
protected:
    // ja_JP.UTF-8 made in the test's own folder, as the C library reads it with LOCPATH: the
    // machine's own locales stay as they are.
    QString generate_japanese_locale() {
        const QString folder = temp.filePath(QStringLiteral("locales"));
        EXPECT_TRUE(QDir().mkpath(folder));
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {"-i", "ja_JP", "-f", "UTF-8", folder + QStringLiteral("/ja_JP.UTF-8")});
        EXPECT_TRUE(localedef.waitForFinished(60000)) << "localedef did not end";
        EXPECT_EQ(localedef.exitCode(), 0) << localedef.readAllStandardError().toStdString();
        return folder;
    }

    CliResult run_japanese(const QStringList& arguments, const QString& locales) {
        QProcess cli;
        prepare(cli, arguments, QStringLiteral("ja_JP.UTF-8"));
        QProcessEnvironment env = environment(QStringLiteral("ja_JP.UTF-8"));
        env.insert(QStringLiteral("LOCPATH"), locales);
        cli.setProcessEnvironment(env);
        cli.start();
        cli.closeWriteChannel();
        if (!cli.waitForStarted(5000))
            return {};
        return finish(cli);
    }
};

bool is_word_character(QChar c) {
    return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('-'));
}

TEST_F(CliOneLanguageTest, AJapaneseHelpIsJapaneseThroughoutAndKeepsItsWordsWhole) {
    ASSERT_TRUE(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                  QStringLiteral("/qtbase_ja.qm")))
        << "Qt's Japanese catalogue is missing: install qt6-translations-l10n";
    for (const QStringList& arguments :
         {QStringList{"--help"}, QStringList{"get", "--help"}, QStringList{"backup", "--help"}}) {
        const CliResult r = run_cli(arguments, QStringLiteral("ja_JP.UTF-8"));
        ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
        const QString help = r.out_text();
        // Qt's own lines: its catalogue's words, and the parser's texts it lacks.
        EXPECT_TRUE(help.startsWith(QStringLiteral("使い方: korinte-cli"))) << r.out.toStdString();
        EXPECT_TRUE(
            help.contains(QStringLiteral("  -h, --help           コマンドラインのオプション")))
            << r.out.toStdString();
        EXPECT_TRUE(help.contains(QStringLiteral("  --help-all           Qt 固有のオプション")));
        EXPECT_TRUE(
            help.contains(QStringLiteral("  -v, --version        バージョン情報を表示します")));
        for (const char* english : {"Displays", "Usage:", "Options:", "Arguments:"})
            EXPECT_FALSE(help.contains(QLatin1String(english))) << english;

        const QStringList lines = help.split(QLatin1Char('\n'));
        const qsizetype options = lines.indexOf(QStringLiteral("オプション:"));
        ASSERT_GE(options, 0) << r.out.toStdString();
        for (qsizetype at = options + 1; at + 1 < lines.size() && !lines[at].isEmpty(); ++at) {
            EXPECT_LE(cli::display_width(lines[at]), 79) << lines[at].toStdString();
            const QString next = lines[at + 1].trimmed();
            // A line that goes on below never ends inside a word.
            if (!lines[at].isEmpty() && !next.isEmpty() && lines[at + 1].startsWith("     ")) {
                EXPECT_FALSE(is_word_character(lines[at].back()) && is_word_character(next.front()))
                    << lines[at].toStdString() << " / " << next.toStdString();
            }
        }
    }
    EXPECT_TRUE(run_cli({"--help"}, QStringLiteral("ja_JP.UTF-8"))
                    .out_text()
                    .contains(QStringLiteral("（receive-data）")));
}

TEST_F(CliOneLanguageTest, TheSystemsCauseComesFromTheCLibrarysOwnTranslation) {
    ASSERT_TRUE(QDir().mkpath(temp.filePath("out/MEMO.TXT"))); // a folder where the file goes
    const QStringList get{"get", "S1", "MEMO.TXT", "-o", temp.filePath("out")};

    const CliResult english = run_cli(get);
    EXPECT_EQ(english.exit_code, 5) << ::testing::PrintToString(english);
    EXPECT_TRUE(english.err_text().contains(QStringLiteral(": Is a directory\n")))
        << english.err.toStdString();

    const QString locales = generate_japanese_locale();
    const CliResult japanese = run_japanese(get, locales);
    EXPECT_EQ(japanese.exit_code, 5) << ::testing::PrintToString(japanese);
    EXPECT_TRUE(
        japanese.err_text().contains(QStringLiteral("に書き込めません：ディレクトリです\n")))
        << japanese.err.toStdString();
    // The program's own number for the failure is shown only when --trace asks for it.
    EXPECT_FALSE(japanese.err_text().contains(QStringLiteral("エラー")))
        << japanese.err.toStdString();
    const CliResult traced =
        run_japanese(QStringList{"--trace", temp.filePath("trace.txt")} + get, locales);
    EXPECT_TRUE(traced.err_text().contains(QStringLiteral("（エラー ")))
        << traced.err.toStdString();

    // Without the locale the C library speaks English: the cause is English, nothing worse.
    const CliResult no_locale = run_japanese(get, temp.filePath("no-locales"));
    EXPECT_EQ(no_locale.exit_code, 5) << ::testing::PrintToString(no_locale);
    EXPECT_TRUE(no_locale.err_text().contains(QStringLiteral("に書き込めません：Is a directory\n")))
        << no_locale.err.toStdString();
}

} // namespace
} // namespace korinte::testing
