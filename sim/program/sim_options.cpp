/*
 * Turns the command line into the settings the simulator runs with, or into a message and an exit
 * code when there is nothing to run. Option defaults are given as text where possible and go
 * through the same checks as typed values. The spec parsers write into the settings they are
 * handed and return an empty string on success, else the reason, which the main parser prefixes or
 * passes on. Checking stops at the first bad value, and the half-filled settings are then dropped.
 * The application object must exist beforehand, because the default device folder is looked up
 * from the program's own location.
 */
#include "sim/program/sim_options.h"

#include "platform/app_folders.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifndef KORINTE_SAMPLE_DEVICE
#define KORINTE_SAMPLE_DEVICE ""
#endif
#ifndef KORINTE_INSTALLED_SAMPLE_DEVICE
#define KORINTE_INSTALLED_SAMPLE_DEVICE ""
#endif
#ifndef KORINTE_VERSION
// Has to be a string literal, since the version message joins it to the program's name at compile
// time.
#define KORINTE_VERSION "unknown"
#endif

namespace korinte::sim {

namespace {

// The installed program finds the sample device beside it (relative to its own folder, so the
// install prefix can move); a program run from the build tree finds the one in the sources.
QString default_device_folder() {
    const QString installed = QStringLiteral(KORINTE_INSTALLED_SAMPLE_DEVICE);
    if (!installed.isEmpty()) {
        // A relative path is taken from the program's folder and an absolute one is kept as it is.
        // With the program in /opt/k/bin, "../share/dev" becomes /opt/k/share/dev once cleanPath
        // has folded the "..".
        const QString beside =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(installed);
        if (QFileInfo(beside).isDir())
            return QDir::cleanPath(beside);
    }
    const QString built_in = QStringLiteral(KORINTE_SAMPLE_DEVICE);
    if (!built_in.isEmpty() && QFileInfo(built_in).isDir())
        return built_in;
    // The last resort is returned without a test that it exists, so a missing folder is reported
    // only when the device is loaded.
    return QDir::current().filePath(QStringLiteral("sample-device"));
}

// The command and fault lists are spliced in from their own functions, so the help follows them
// when they change.
QString description() {
    return QStringLiteral(
               "A virtual Zaurus on a pseudo-terminal, for running korinte without the device.\n"
               "\n"
               "It creates a pseudo-terminal, points <settings folder>/dosdevices/comN at it\n"
               "(the settings folder is $XDG_CONFIG_HOME/korinte/, default ~/.config/korinte/),\n"
               "and serves the PC link from a device folder: one subfolder per drive (S1/, FM0/,\n"
               "...), files under 8.3 names (Japanese names are stored decoded, UTF-8, and travel\n"
               "as code page 932). Changes stay in memory unless --in-place is given.\n"
               "\n"
               "A data communication starts when the device's user presses execute: give\n"
               "--execute, or type one of these lines on the standard input:\n") +
           stdin_help() + QStringLiteral("\nFaults for --fault (repeatable):\n") + fault_help() +
           QStringLiteral("\nIt prints the pseudo-terminal's path and one line per exchange on\n"
                          "standard error. It stops on SIGINT or SIGTERM and puts back the\n"
                          "link it replaced (or removes its own); while the line is dropped,\n"
                          "the link names a path that does not exist.");
}

// A whole decimal number from low to high, else nothing.
std::optional<int> number_in_range(const QString& text, int low, int high) {
    bool ok = false;
    // toInt clears ok for empty text, trailing letters and numbers too large for an int, so "12x"
    // is refused rather than read as 12.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

} // namespace

// The text ends in a newline because description() puts the next heading straight after it.
QString stdin_help() {
    return QStringLiteral(
        "  send-text        the device sends its data as text over the cable (PC: ZAU->PC)\n"
        "  receive-text     the device receives text over the cable (PC: PC->ZAU)\n"
        "  send-framed      the device sends its data in blocks over infrared (PC: ZAU->PC)\n"
        "  receive-framed   the device receives blocks over infrared (PC: PC->ZAU)\n"
        "  stop             the device stops a data communication and serves the PC link\n"
        "  fault SPEC       adds a fault (see below)\n"
        "  drop             drops the line now; it comes back a second later\n"
        "  status           shows the mode, line rate, byte counts and the PC's answer time\n"
        "  quit             ends korinte-sim\n");
}

// Splits at the first colon of the spec and the last dot of the decoded name. "S1:..%2F%01X.TXT"
// gives drive S1, extension TXT and a base of two dots, a slash, the byte 1 and an X. The name
// stays a byte array, so bytes that are not text survive. On an error nothing is added to files.
QString parse_hostile_file(const QString& spec, QList<HostileFile>& files) {
    const qsizetype colon = spec.indexOf(QLatin1Char(':'));
    const QByteArray name = QByteArray::fromPercentEncoding(spec.mid(colon + 1).toLatin1());
    const qsizetype dot = name.lastIndexOf('.');
    // A colon position below 1 means either no colon (-1) or an empty drive (0). The dot must also
    // be typed as such: "S1:A%2ETXT" decodes to a name with a dot but is refused.
    if (colon < 1 || dot < 0 || !spec.mid(colon + 1).contains(QLatin1Char('.')))
        return QStringLiteral("%1: give DRIVE:BASE.EXT").arg(spec);
    HostileFile file;
    file.drive = spec.left(colon).toUpper();
    file.base = name.left(dot);
    file.extension = name.mid(dot + 1);
    // The content repeats the spec, so a received file shows which option it came from.
    file.data = "hostile name " + spec.toLatin1() + "\r\n";
    files.append(file);
    return {};
}

// Sets either pace_auto or a fixed rate; "off" is a fixed rate left at its default value. Case and
// surrounding spaces are ignored, but an error quotes the text as typed.
QString parse_pace(const QString& text, SimOptions& options) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("auto")) {
        options.pace_auto = true;
        return {};
    }
    options.pace_auto = false;
    if (t == QLatin1String("off")) {
        options.fixed_rate = {};
        return {};
    }
    // The framing suffix is optional, but when present it must be :8n1 or :8o1; the anchors refuse
    // anything before or after.
    static const QRegularExpression re(QStringLiteral("^(\\d+)(?::8([no])1)?$"));
    const auto m = re.match(t);
    // toInt gives 0 for a number too large for an int, so the one comparison refuses both "0" and
    // "99999999999".
    if (!m.hasMatch() || m.captured(1).toInt() <= 0)
        return QStringLiteral("--pace %1: give auto, off, or a rate such as 19200 or 9600:8o1")
            .arg(text);
    // A byte takes a start bit, 8 data bits and a stop bit, 10 in all, and parity adds one. So
    // "19200" gives {19200, 10}, or 1920 bytes a second, and "9600:8o1" gives {9600, 11}, about
    // 873. Without a suffix the second capture is empty and 10 is used.
    options.fixed_rate = {m.captured(1).toInt(), m.captured(2) == QLatin1String("o") ? 11 : 10};
    return {};
}

// On nullopt, message and exit_code tell the caller what to print and return: 0 for help or
// version, 2 for a usage error. On success exit_code is 0 and message is left alone.
std::optional<SimOptions> parse_sim_options(const QStringList& arguments, QString& message,
                                            int& exit_code) {
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addHelpOption();
    const QCommandLineOption version("version", "Print the version and end.");
    // The default is worked out here even when --device is given, because the parser needs it for
    // the help text too.
    const QCommandLineOption device({"d", "device"},
                                    "The device folder (default: the sample device).", "folder",
                                    default_device_folder());
    const QCommandLineOption in_place("in-place",
                                      "Write the PC's downloads and deletions into the folder.");
    const QCommandLineOption port({"p", "port"}, "The COM port number to link, 1 to 8 (default 1).",
                                  "n", "1");
    const QCommandLineOption settings(
        "settings-folder", "Where dosdevices/ is (default: korinte's settings folder).", "folder");
    const QCommandLineOption pace(
        "pace",
        "Pace the line: auto (the rate the program sets on the port; 11 bits a byte (8O1) while "
        "the device runs an infrared data communication, else 10 (8N1), since a "
        "pseudo-terminal keeps no parity), off, or a fixed rate such as 19200 or 9600:8o1 "
        "(default auto).",
        "rate", "auto");
    const QCommandLineOption delivery(
        "delivery",
        "How the PC's receiver hands on the device's bytes: due (what has crossed when the "
        "device looks, default), byte (each byte on its own), fifo8 or fifo14 (a 16550's "
        "pieces: 8 or 14 bytes, or what came before 4 byte times of quiet), usb (an adapter's "
        "packets: up to 62 bytes, or what came before its 16 ms latency timer ran out).",
        "how", "due");
    const QCommandLineOption data(
        "data", "The data the device sends (default: <device>/datacomm/schedule.txt).", "file");
    const QCommandLineOption save(
        "save-received", "Write what the device receives in a data communication here.", "file");
    const QCommandLineOption execute(
        "execute",
        "Press execute on the device at start: send-text, receive-text, send-framed "
        "or receive-framed.",
        "action");
    const QCommandLineOption delay("execute-delay", "Milliseconds before --execute (default 0).",
                                   "ms", "0");
    const QCommandLineOption fault("fault", "A fault to make (repeatable; see below).", "spec");
    const QCommandLineOption quiet({"q", "quiet"}, "Print only the pseudo-terminal and errors.");
    const QCommandLineOption device_speed(
        "device-speed",
        "The speed the device is set to, such as 2400 (the cable, 8N1) or 9600:8o1 (infrared): "
        "bytes the PC sends on a line set otherwise are ignored, as a real device cannot read "
        "them (default: any).",
        "rate");
    const QCommandLineOption modem_lines(
        "modem-lines",
        "up or down: whether the device raises DTR and RTS, which the PC sees as DSR, DCD and "
        "CTS over a null-modem cable (default up; a pseudo-terminal has none).",
        "state", "up");
    const QCommandLineOption line(
        "line",
        "Serve on this serial port (such as /dev/ttyUSB1 or a /dev/serial/by-id name) instead of "
        "a pseudo-terminal, opened at --device-speed (default 9600); no COM link is made.",
        "path");
    const QCommandLineOption frame_size(
        "frame-size",
        "The data in each answer frame of an upload (RFU) or a listing (RFF), 1 to 253 bytes "
        "(default: 253 for an upload, 128 for a listing).",
        "bytes");
    const QCommandLineOption block_size(
        "block-size",
        "The payload of each infrared block the device sends, 1 to 512 bytes (default 512).",
        "bytes");
    const QCommandLineOption hostile(
        "hostile-file",
        "Lists a file of this name, as given and unchecked, whose upload sends a line of text: "
        "DRIVE:BASE.EXT with bytes as %XX, such as S1:..%2F%01X.TXT (repeatable; to test what "
        "the PC does with such a name).",
        "name");
    // An option must be registered here before parse() accepts it. The same objects then serve as
    // keys for isSet() and value() below.
    parser.addOptions({version, device, in_place, port, settings, pace, delivery, data, save,
                       execute, delay, fault, quiet, device_speed, modem_lines, line, frame_size,
                       block_size, hostile});

    // parse() only records errors, whereas process() would print and exit by itself; here the
    // caller does both.
    if (!parser.parse(arguments)) {
        message = parser.errorText() + QStringLiteral("\nTry --help.");
        exit_code = 2;
        return std::nullopt;
    }
    // Help and version come before the value checks, so "--help --port 99" still prints the help.
    // An unknown option is caught earlier and wins over both.
    if (parser.isSet(QStringLiteral("help"))) {
        message = parser.helpText();
        exit_code = 0;
        return std::nullopt;
    }
    if (parser.isSet(version)) {
        message = QStringLiteral("korinte-sim " KORINTE_VERSION);
        exit_code = 0;
        return std::nullopt;
    }
    // Set once for the checks that follow, so that an early return reports a usage error; the end
    // of the function puts it back to 0.
    exit_code = 2;
    SimOptions o;
    o.device_folder = parser.value(device);
    // isSet() is false when a value comes from the default, so this is true only if the user named
    // no folder. Naming the sample folder explicitly turns the dates off.
    o.sample_dates = !parser.isSet(device);
    o.in_place = parser.isSet(in_place);
    bool ok = false;
    o.port = parser.value(port).toInt(&ok);
    // ok must be tested too, though text that is no number reads as 0 and would fail the range
    // anyway; the message quotes what was typed.
    if (!ok || o.port < 1 || o.port > 8) {
        message = QStringLiteral("--port %1: give 1 to 8").arg(parser.value(port));
        return std::nullopt;
    }
    o.settings_folder = parser.isSet(settings)
                            ? parser.value(settings)
                            : xdg_program_folder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    if (const QString e = parse_pace(parser.value(pace), o); !e.isEmpty()) {
        message = e;
        return std::nullopt;
    }
    if (const auto how = delivery_from_name(parser.value(delivery)); how) {
        o.delivery = *how;
    } else {
        message = QStringLiteral("--delivery %1: give due, byte, fifo8, fifo14 or usb")
                      .arg(parser.value(delivery));
        return std::nullopt;
    }
    // Depends on device_folder being set above: with --device /tmp/z and no --data, the file is
    // /tmp/z/datacomm/schedule.txt.
    o.data_file = parser.isSet(data)
                      ? parser.value(data)
                      : QDir(o.device_folder).filePath(QStringLiteral("datacomm/schedule.txt"));
    o.save_received = parser.value(save);
    if (parser.isSet(execute)) {
        o.execute = mode_from_name(parser.value(execute));
        // An unknown name gives nullopt and must be tested before the dereference. PcLink is a
        // known mode but not a data communication, so it cannot be executed.
        if (!o.execute || *o.execute == DeviceMode::PcLink) {
            message = QStringLiteral("--execute %1: give send-text, receive-text, send-framed or "
                                     "receive-framed")
                          .arg(parser.value(execute));
            return std::nullopt;
        }
    }
    // toInt writes ok again, so the result of the port check does not carry over.
    o.execute_delay_ms = parser.value(delay).toInt(&ok);
    if (!ok || o.execute_delay_ms < 0) {
        message = QStringLiteral("--execute-delay %1: give milliseconds").arg(parser.value(delay));
        return std::nullopt;
    }
    // Values are taken in the order given and added to the list one at a time, so a repeated
    // option accumulates.
    for (const QString& spec : parser.values(hostile)) {
        if (const QString e = parse_hostile_file(spec, o.config.hostile_files); !e.isEmpty()) {
            message = QStringLiteral("--hostile-file %1").arg(e);
            exit_code = 2;
            return std::nullopt;
        }
    }
    for (const QString& spec : parser.values(fault)) {
        if (const QString e = parse_fault(spec, o.config.faults); !e.isEmpty()) {
            message = QStringLiteral("--fault %1").arg(e);
            return std::nullopt;
        }
    }
    o.quiet = parser.isSet(quiet);
    // Without the option device_line stays unset, which stands for a device that reads bytes at
    // any speed. It is therefore not filled with a default here.
    if (parser.isSet(device_speed)) {
        o.device_line = parse_device_line(parser.value(device_speed));
        if (!o.device_line) {
            message = QStringLiteral("--device-speed %1: give 300 to 19200, with :8o1 for "
                                     "infrared (such as 9600:8o1)")
                          .arg(parser.value(device_speed));
            return std::nullopt;
        }
    }
    // Compared in lower case, so "UP" is accepted; the option's default of "up" passes the same
    // test.
    const QString lines_state = parser.value(modem_lines).toLower();
    if (lines_state != QLatin1String("up") && lines_state != QLatin1String("down")) {
        message =
            QStringLiteral("--modem-lines %1: give up or down").arg(parser.value(modem_lines));
        return std::nullopt;
    }
    o.modem_lines_down = lines_state == QLatin1String("down");
    o.line_path = parser.value(line);
    // One option sets both frame sizes. It is read only when given, because the two have different
    // defaults, 253 and 128, that a single default value here would overwrite.
    if (parser.isSet(frame_size)) {
        const std::optional<int> bytes =
            number_in_range(parser.value(frame_size), 1, kMaxAnswerFrameBytes);
        if (!bytes) {
            message = QStringLiteral("--frame-size %1: give 1 to %2 bytes")
                          .arg(parser.value(frame_size))
                          .arg(kMaxAnswerFrameBytes);
            return std::nullopt;
        }
        o.config.upload_frame_bytes = *bytes;
        o.config.listing_frame_bytes = *bytes;
    }
    if (parser.isSet(block_size)) {
        // The limit in the check and in the message is the same constant, so the two cannot drift
        // apart.
        const std::optional<int> bytes =
            number_in_range(parser.value(block_size), 1, kMaxInfraredBlockBytes);
        if (!bytes) {
            message = QStringLiteral("--block-size %1: give 1 to %2 bytes")
                          .arg(parser.value(block_size))
                          .arg(kMaxInfraredBlockBytes);
            return std::nullopt;
        }
        o.config.ir_block_bytes = *bytes;
    }
    exit_code = 0;
    return o;
}

} // namespace korinte::sim
