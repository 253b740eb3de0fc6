/*
 * Holds the command line of korinte-cli as data: the options common to every command, the options
 * a command has to ask for, and one row per command with its usage text, argument limits and the
 * CliProgram method that carries it out. A row lists its own options by long name, and
 * find_command_option turns such a name into its description, as find_command does for the command
 * word. The tables are built on first use and then stay constant, so the references and pointers
 * handed out remain good while the program runs. Help texts are only marked here; whoever shows
 * them has to translate them.
 */
#include "cli/command_table.h"

#include "cli/cli_program.h"
#include "pclink/command_buttons.h"

#include <QCoreApplication>

namespace korinte::cli {

// An entry added here needs no change to the rows of command_specs. The names are separate from
// those in command_options, and find_command_option does not search this table: "port" gives
// nullptr there.
const QList<OptionSpec>& common_options() {
    // Built once, at the first call, even when several threads make it together. The fields are
    // filled by position, and letter and value_name have the same type, so swapping them still
    // compiles but turns a switch such as --quiet into an option that takes a value.
    static const QList<OptionSpec> options = {
        {"port", nullptr, "PORT",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "COM1..COM8 or a device path (default: the settings file)")},
        {"speed", nullptr, "BPS",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "line speed for the cable: 300, 600, 1200, 2400, 4800, 9600 or "
                           "19200 (default: the settings file)")},
        {"ir", nullptr, nullptr,
         QT_TRANSLATE_NOOP("korinte-cli", "use the infrared adapter (9600 8O1)")},
        {"trace", nullptr, "FILE",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "writes every byte in and out, with a timestamp, to FILE")},
        {"quiet", "q", nullptr,
         QT_TRANSLATE_NOOP("korinte-cli", "no progress and no messages but errors")},
    };
    return options;
}

// Nothing at compile time ties these names to the rows that list them, so renaming an option means
// changing each of those rows too. One entry serves every command that lists it, so its help has
// to cover each use, as "output" does for folders and a file.
const QList<OptionSpec>& command_options() {
    // "assign" is a switch although it goes with COMn and PATH: those two count as plain
    // arguments, which is why the ports row allows up to 2.
    static const QList<OptionSpec> options = {
        {"json", nullptr, nullptr, QT_TRANSLATE_NOOP("korinte-cli", "results as JSON")},
        {"output", "o", "PATH",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "the folder to write (get, backup) or to read (backups, prune), or "
                           "the file (receive-data) to write")},
        {"yes", nullptr, nullptr,
         QT_TRANSLATE_NOOP("korinte-cli", "does not ask before deleting or restoring")},
        {"continue", nullptr, nullptr,
         QT_TRANSLATE_NOOP("korinte-cli",
                           "backup: continues the newest unfinished backup under DIR")},
        {"changed", nullptr, nullptr,
         QT_TRANSLATE_NOOP("korinte-cli",
                           "backup: takes the files unchanged since the newest complete "
                           "backup from it")},
        {"skip-damaged", nullptr, nullptr,
         QT_TRANSLATE_NOOP("korinte-cli",
                           "restore: sends every file that verifies and leaves the damaged ones "
                           "out")},
        {"unfinished", nullptr, nullptr,
         QT_TRANSLATE_NOOP("korinte-cli",
                           "restore: sends the files an unfinished backup received whole")},
        {"kind", nullptr, "K",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "the device function the steps name (the letters are listed below)")},
        {"assign", nullptr, nullptr,
         QT_TRANSLATE_NOOP("korinte-cli", "ports: points COMn at PATH")},
        {"save", nullptr, nullptr,
         QT_TRANSLATE_NOOP("korinte-cli",
                           "doctor: writes the connection and speed that answered into the "
                           "settings file")},
        {"device", nullptr, nullptr,
         QT_TRANSLATE_NOOP("korinte-cli", "verify: also compares the backup with the device")},
        {"keep", nullptr, "N",
         QT_TRANSLATE_NOOP("korinte-cli", "prune: how many complete backups to keep")},
        {"as", nullptr, "NAME",
         QT_TRANSLATE_NOOP("korinte-cli", "put: the device name the one file is sent under")},
    };
    return options;
}

// Builds a new list at each call by walking kDeviceCommands, so a command added to that table also
// shows up in raw's syntax with no edit here.
QStringList raw_packet_names() {
    QStringList names;
    for (const DeviceCommand command : kDeviceCommands)
        names << QLatin1String(command_name(command));
    return names;
}

// The two numbers that end a row count plain arguments, not options or their values: get needs 2
// (a drive and one name) and has no upper limit, while backup takes 0 although -o has a DIR. They
// are bare counts, so a rule such as "--as goes with one file" is not expressed in the row.
const QList<CommandSpec>& command_specs() {
    // The rows hold their syntax as Latin-1 text; raw's is built from its packets once.
    static const QByteArray raw_syntax = raw_packet_names().join(QLatin1Char('|')).toLatin1();
    // The raw row keeps only the pointer from raw_syntax.constData(), so that array has to be
    // static, be built before this list and stay unmodified; a temporary would leave the row
    // pointing at freed memory. Taking the address of a CliProgram method needs the whole class,
    // hence the include of cli_program.h. The delete command runs erase because delete is a C++
    // keyword.
    static const QList<CommandSpec> specs = {
        {"ports",
         "[--assign COMn PATH]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "COM1 to COM8 with the device each opens, and the machine's serial "
                           "ports; with --assign, points COMn at PATH"),
         &CliProgram::ports,
         {"assign", "json"},
         0,
         2},
        {"list",
         "DRIVE [PATTERN]",
         QT_TRANSLATE_NOOP("korinte-cli", "lists the files of a drive: name, size, date"),
         &CliProgram::list,
         {"json"},
         1,
         2},
        {"check",
         "DRIVE NAME",
         QT_TRANSLATE_NOOP("korinte-cli", "exit 0 when the file exists on the device, 1 when not"),
         &CliProgram::check,
         {"json"},
         2,
         2},
        {"get",
         "DRIVE NAME... [-o DIR]",
         QT_TRANSLATE_NOOP("korinte-cli", "copies device files to DIR (default: this folder)"),
         &CliProgram::get,
         {"output", "json"},
         2,
         -1},
        {"put",
         "DRIVE FILE... [--as NAME]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "copies PC files into a drive; every file is checked first; with "
                           "--as, one file under a device name of your choosing"),
         &CliProgram::put,
         {"json", "as"},
         2,
         -1},
        {"delete",
         "DRIVE NAME... [--yes]",
         QT_TRANSLATE_NOOP("korinte-cli", "deletes device files; asks first unless --yes is given"),
         &CliProgram::erase,
         {"yes", "json"},
         2,
         -1},
        {"backup",
         "[-o DIR] [--continue] [--changed]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "copies every file of every drive into a new dated folder under DIR "
                           "(default: backup/ in the working folder), with a manifest; with "
                           "--changed, unchanged files come from the newest complete backup"),
         &CliProgram::backup,
         {"output", "continue", "changed", "json"},
         0,
         0},
        {"restore",
         "DIR [DRIVE:NAME...] [--skip-damaged] [--unfinished] [--yes]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "sends the files of a backup folder (or only those named) back to "
                           "their drives; asks first unless --yes is given"),
         &CliProgram::restore,
         {"yes", "json", "skip-damaged", "unfinished"},
         1,
         -1},
        {"verify",
         "DIR [--device] [--json]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "re-hashes the files of a backup folder against its manifest; with "
                           "--device, also lists what changed on the device since"),
         &CliProgram::verify,
         {"device", "json"},
         1,
         1},
        {"backups",
         "[-o DIR] [--json]",
         QT_TRANSLATE_NOOP("korinte-cli", "lists the backups under DIR, newest first"),
         &CliProgram::backups,
         {"output", "json"},
         0,
         0},
        {"prune",
         "--keep N [-o DIR] [--yes] [--json]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "removes all but the newest N complete backups under DIR; asks first "
                           "unless --yes is given"),
         &CliProgram::prune,
         {"keep", "output", "yes", "json"},
         0,
         0},
        {"receive-data",
         "[--kind K] [-o FILE]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "receives an application's data from the device (default file: "
                           "rec_data.txt in the working folder)"),
         &CliProgram::receive_data,
         {"kind", "output", "json"},
         0,
         0},
        {"send-data",
         "[--kind K] FILE",
         QT_TRANSLATE_NOOP("korinte-cli", "sends a file of application data to the device"),
         &CliProgram::send_data,
         {"kind", "json"},
         1,
         1},
        {"doctor",
         "[--save] [--json]",
         QT_TRANSLATE_NOOP("korinte-cli",
                           "checks the port, its permission, who holds it and the line, then "
                           "finds the connection and speed the device answers at (with --save, "
                           "keeps them in the settings file); changes no file on the device"),
         &CliProgram::doctor,
         {"save", "json"},
         0,
         0},
        {"raw",
         raw_syntax.constData(),
         QT_TRANSLATE_NOOP("korinte-cli", "sends one command and prints the device's answer"),
         &CliProgram::raw,
         {"json"},
         1,
         1},
    };
    return specs;
}

// The match is exact and case-sensitive: "list" is found, "List" and "lis" are not. An unknown
// name gives nullptr, to be checked before the row's run is used.
const CommandSpec* find_command(const QString& name) {
    // The loop variable must stay a reference: the address returned is then that of the row in the
    // static list, not of a copy that dies with the loop.
    for (const CommandSpec& spec : command_specs())
        if (name == QLatin1String(spec.name))
            return &spec;
    return nullptr;
}

// Compares long names only, so "o" is not found although it is the letter of "output". A hit does
// not mean that the command at hand takes the option; that is for the row's options list to say.
const OptionSpec* find_command_option(const QString& name) {
    for (const OptionSpec& option : command_options())
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

} // namespace korinte::cli
