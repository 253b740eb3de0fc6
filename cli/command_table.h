#pragma once

// The commands and options of korinte-cli, in one place: parsing, --help and dispatch read
// these tables, and a test holds the shell completions and the man page to them.

#include "cli/exit_codes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korinte::cli {

class CliProgram;

struct OptionSpec {
    const char* name;       // the long name: "output" is --output
    const char* letter;     // the one-letter name ("o" is -o), or nullptr
    const char* value_name; // what the option takes ("PATH"), or nullptr for a switch
    const char* help;       // one line, marked for translation in the context "korinte-cli"
};

struct CommandSpec {
    const char* name;
    const char* syntax;  // its arguments and options, as its usage line shows them
    const char* summary; // one line of help, marked for translation
    ExitCode (CliProgram::*run)();
    QStringList options; // the long names of its own options, in the order its --help lists them
    int min_arguments;
    int max_arguments; // -1: no limit
};

// The options every command takes (beside Qt's --help and --version).
const QList<OptionSpec>& common_options();
// The options a command takes when its row names them.
const QList<OptionSpec>& command_options();
// The commands, in the order --help lists them.
const QList<CommandSpec>& command_specs();

// The packets raw sends, by name ("CFV"): the device's commands, in the order of the wire's
// table. raw's syntax and its usage error list them.
QStringList raw_packet_names();

const CommandSpec* find_command(const QString& name);
const OptionSpec* find_command_option(const QString& name);

} // namespace korinte::cli
