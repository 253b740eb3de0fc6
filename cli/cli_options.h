#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace korinte::cli {

// One korinte-cli command line, checked.
struct CliRequest {
    QString command; // "ports", "list", ... as typed, lower case
    QStringList arguments;

    // --port: a COM number (1..8) or a device path; neither means the settings file's port.
    std::optional<int> port_number;
    QString device_path;
    std::optional<int> speed_index; // --speed as the settings' SPEED index
    bool infrared = false;          // --ir
    QString trace_path;             // --trace
    bool quiet = false;             // -q
    bool json = false;              // --json
    QString output;                 // -o
    bool yes = false;               // --yes
    bool resume = false;            // --continue
    bool changed = false;           // backup --changed
    bool skip_damaged = false;      // restore --skip-damaged
    bool unfinished = false;        // restore --unfinished
    QString kind;                   // --kind
    bool assign = false;            // ports --assign
    bool device_listing = false;    // verify --device
    QString keep;                   // prune --keep, checked by the command
    bool save = false;              // doctor --save
    QString device_name;            // put --as: the device name for the one file
};

// What parsing ended with: a request to run, or text to print and the exit code.
struct ParseOutcome {
    std::optional<CliRequest> request;
    QString text;       // help or version on stdout, an error on stderr
    bool error = false; // text goes to stderr
    int exit_code = 0;
    // For a usage error: the error alone, and whether --json was asked for (the error then also
    // goes to standard output as a JSON document).
    QString message;
    QString cause;
    bool json = false;
};

// arguments includes the program name first, as QCoreApplication::arguments() gives it.
ParseOutcome parse_command_line(const QStringList& arguments);

} // namespace korinte::cli
