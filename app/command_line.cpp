/*
 * Turns the argument list into a decision for the caller: what comes back says whether to start
 * the window or which text and exit code to end with. QCommandLineParser::parse is used because
 * process() would print and exit by itself.
 */
#include "app/command_line.h"

#include <QCommandLineParser>

#ifndef KORINTE_VERSION
#define KORINTE_VERSION "unknown"
#endif

namespace korinte {

CommandLine parse_command_line(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Advanced Korinte: moves files and application data between this PC and a Zaurus\n"
        "(and the Wiz family) over the serial cable or infrared.\n"
        "\n"
        "The connection is chosen on the window's environment panel; the settings live in\n"
        "$XDG_CONFIG_HOME/korinte/KORINTE2.INI and the working files in\n"
        "$XDG_DATA_HOME/korinte/. See korinte(1)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and end."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Print the version and end."));
    parser.addOption(help);
    parser.addOption(version);

    // Stays at its defaults, which start the window, when no branch below applies.
    CommandLine result;
    // The order of the tests ranks them: "--help --bogus" is a parse error with code 2, not help.
    // On main's first call Qt's own options such as -platform also end here, which main passes
    // over.
    if (!parser.parse(arguments)) {
        result = {false, 2, parser.errorText() + QStringLiteral("\nTry korinte --help.")};
    } else if (parser.isSet(help)) {
        result = {false, 0, parser.helpText()};
    } else if (parser.isSet(version)) {
        result = {false, 0, QStringLiteral("korinte " KORINTE_VERSION)};
    } else if (!parser.positionalArguments().isEmpty()) {
        result = {false, 2,
                  QStringLiteral("korinte takes no arguments: %1\nTry korinte --help.")
                      .arg(parser.positionalArguments().join(QLatin1Char(' ')))};
    }
    return result;
}

} // namespace korinte
