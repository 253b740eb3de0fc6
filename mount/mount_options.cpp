/*
 * Turns the command line into MountOptions, or into a text and an exit status when there is
 * nothing to mount. Help and version are answered first, then each option's value is checked, and
 * the mount point comes last. The first thing wrong ends the parsing with a usage error. Nothing
 * is printed here: the caller shows the text and exits with the status.
 */
#include "mount/mount_options.h"

#include "settings/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

namespace korinte::mount {

namespace {

// The empty options tell the caller not to mount, and the status 2 is not 0, so the text goes to
// stderr.
MountParse usage_error(const QString& text) {
    return {std::nullopt,
            QStringLiteral("korinte-mount: %1\nTry 'korinte-mount --help'.\n").arg(text), 2};
}

} // namespace

MountParse parse_mount_arguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Mounts the organiser's drives (PC link, cable) as a folder; unmount with "
                       "fusermount3 -u MOUNTPOINT."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Shows the version."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("COM1 to COM8, or a device path such as a "
                                                 "/dev/serial/by-id/ name (default: the "
                                                 "settings' port)."),
                                  QStringLiteral("P"));
    const QCommandLineOption speed(
        QStringLiteral("speed"),
        QStringLiteral("Line speed: 300, 600, 1200, 2400, 4800, 9600 or 19200 (default: the "
                       "settings')."),
        QStringLiteral("BPS"));
    const QCommandLineOption option(QStringLiteral("o"),
                                    QStringLiteral("Mount option: ro (read only)."),
                                    QStringLiteral("OPTION"));
    const QCommandLineOption foreground(
        QStringLiteral("f"), QStringLiteral("Stays in the foreground (Ctrl-C unmounts)."));
    parser.addOptions({help, version, port, speed, option, foreground});
    parser.addPositionalArgument(QStringLiteral("MOUNTPOINT"),
                                 QStringLiteral("An empty folder to mount the drives on."));
    // parse() only reports errors, where process() would print and exit by itself. The caller must
    // stay in control, because a parent process may be waiting for its status.
    if (!parser.parse(arguments))
        return usage_error(parser.errorText());
    // Help and version are looked at before the other checks, so they work without a MOUNTPOINT.
    if (parser.isSet(help))
        return {std::nullopt, parser.helpText(), 0};
    if (parser.isSet(version))
        return {std::nullopt,
                QStringLiteral("korinte-mount %1\n").arg(QCoreApplication::applicationVersion()),
                0};

    MountOptions options;
    if (parser.isSet(port)) {
        const QString value = parser.value(port);
        // "COM3", "com3" and "3" all give port 3. "COM9" does not match and has no slash, so it is
        // refused, while "/dev/ttyUSB0" is taken as a path by its slash. A bare "ttyUSB0" is
        // refused too.
        static const QRegularExpression com(QStringLiteral("^(?:com)?([1-8])$"),
                                            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = com.match(value);
        if (m.hasMatch())
            options.port_number = m.captured(1).toInt();
        else if (value.contains(QLatin1Char('/')))
            options.device_path = value;
        else
            return usage_error(
                QStringLiteral("--port %1: give COM1 to COM8 or a device path").arg(value));
    }
    if (parser.isSet(speed)) {
        // The texts are compared, not the numbers, so "19200" gives index 6 but "019200" matches
        // nothing. An index still unset after the loop means an unknown speed.
        for (int index = 0; index <= 6; ++index)
            if (parser.value(speed) == QString::number(speed_bits_per_second(index)))
                options.speed_index = index;
        if (!options.speed_index)
            return usage_error(
                QStringLiteral("--speed %1: give 300, 600, 1200, 2400, 4800, 9600 or 19200")
                    .arg(parser.value(speed)));
    }
    // -o may be given more than once and may hold a comma list; empty parts, as in "ro,", are
    // skipped. "rw" is accepted and changes nothing, since writing is the default.
    for (const QString& value : parser.values(option))
        for (const QString& one : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (one == QLatin1String("ro"))
                options.read_only = true;
            else if (one != QLatin1String("rw"))
                return usage_error(QStringLiteral("-o %1: the one option is ro").arg(one));
        }
    options.foreground = parser.isSet(foreground);
    const QStringList rest = parser.positionalArguments();
    // None is refused as well as two or more. Whether the folder exists is not looked at here.
    if (rest.size() != 1)
        return usage_error(QStringLiteral("give one MOUNTPOINT"));
    options.mount_point = rest.first();
    return {options, {}, 0};
}

} // namespace korinte::mount
