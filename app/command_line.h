#pragma once

#include <QString>
#include <QStringList>

namespace korinte {

// What the window's command line asks for: start the window, or print a text and end.
struct CommandLine {
    bool start_window = true;
    int exit_code = 0;
    QString text; // to print on standard output (exit code 0) or standard error
};

// The window knows only --help and --version; anything else is an error (exit code 2).
CommandLine parse_command_line(const QStringList& arguments);

} // namespace korinte
