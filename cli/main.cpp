#include "cli/cli_options.h"
#include "cli/cli_program.h"
#include "cli/cli_text.h"
#include "cli/json_error.h"
#include "platform/app_folders.h"
#include "platform/support_log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

void write_to(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

std::optional<QString> read_terminal_line() {
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    return QString::fromLocal8Bit(line.c_str());
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    // Nothing here needs GLib's main loop, and Qt's own turns of the loop cost less on every
    // wake-up: at a byte a time on a slow line the program wakes hundreds of times a second.
    // A user's own setting of the variable is kept.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    // The serial layer's notes and warnings are for the window's log; the command line says what
    // went wrong in its own words, and has --trace (or QT_LOGGING_RULES) for the rest.
    QLoggingCategory::setFilterRules(QStringLiteral(
        "korinte.*.info=false\nkorinte.*.debug=false\nkorinte.serial.warning=false"));
    QCoreApplication::setApplicationName(QStringLiteral("korinte-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORINTE_VERSION));

    // One language a run: English unless the locale is Japanese. The program's own texts are
    // English with a Japanese catalogue, the logic's are the window's Japanese with an English
    // one; one of the two is installed. Both are built into the program.
    QTranslator translator;
    if (translator.load(QLocale(), QStringLiteral("korinte-cli"), QStringLiteral("_"),
                        QStringLiteral(":/i18n")) ||
        translator.load(QStringLiteral("korinte-core_en"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&translator);
    // Qt's own texts in --help ("Usage:", "Options:") from the system's Qt catalogue, and the
    // few of its parser's that the catalogue lacks from the program's own supplement to it.
    QTranslator qt_texts;
    QTranslator qt_supplement;
    if (QLocale().language() == QLocale::Japanese) {
        if (qt_texts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qt_texts);
        if (qt_supplement.load(QLocale(), QStringLiteral("qtbase-supplement"), QStringLiteral("_"),
                               QStringLiteral(":/i18n")))
            QCoreApplication::installTranslator(&qt_supplement);
    }

    const korinte::cli::ParseOutcome parsed =
        korinte::cli::parse_command_line(QCoreApplication::arguments());
    if (!parsed.request) {
        write_to(parsed.error ? stderr : stdout, parsed.text);
        if (parsed.error && parsed.json)
            write_to(stdout,
                     korinte::cli::error_json(parsed.message, parsed.cause, parsed.exit_code));
        return parsed.exit_code;
    }

    // --trace also writes the support log ($XDG_STATE_HOME/korinte/korinte.log), the file the
    // window writes when its switch is on, so a failure can be sent in the one form.
    std::optional<korinte::SupportLog> support_log;
    if (!parsed.request->trace_path.isEmpty()) {
        support_log.emplace(korinte::SupportLog::default_folder());
        support_log->capture_wire_messages([](const QString& why) {
            write_to(stderr, QStringLiteral("korinte-cli: ") +
                                 korinte::cli::tr("cannot write the support log %1; the run goes "
                                                  "on without it")
                                     .arg(why) +
                                 QLatin1Char('\n'));
        });
        QLoggingCategory::setFilterRules(
            QStringLiteral("korinte.*.info=false\nkorinte.*.debug=false\nkorinte.wire=true"));
    }

    const korinte::AppFolders folders = korinte::locate_app_folders();
    korinte::cli::CliEnvironment environment;
    environment.settings_folder = folders.settings_folder;
    environment.working_folder = folders.working_folder;
    environment.stdin_is_terminal = ::isatty(STDIN_FILENO) == 1;
    environment.stderr_is_terminal = ::isatty(STDERR_FILENO) == 1;
    environment.out = [](const QString& text) { write_to(stdout, text); };
    environment.err = [](const QString& text) { write_to(stderr, text); };
    environment.read_line = read_terminal_line;
    environment.started = started;
    if (!folders.error.isEmpty())
        write_to(stderr, QStringLiteral("korinte-cli: ") + folders.error + QLatin1Char('\n'));

    korinte::cli::CliProgram program(*parsed.request, environment);
    return program.run();
}
