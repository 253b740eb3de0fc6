#pragma once

#include "link/failure.h"

#include <QString>

namespace korinte::cli {

// How korinte-cli ends. Scripts read these; the table in --help is made from the same list.
enum class ExitCode : int {
    Done = 0,
    Refused = 1,           // the device refused, or the file was not found
    AnsweredElsewhere = 1, // doctor: the device answered, but only at other settings
    Usage = 2,             // the command line was wrong, or a question could not be asked
    PortFailed = 3,        // the serial port cannot be opened
    NoAnswer = 4,          // the device did not answer
    PcFileError = 5,       // a file on the PC could not be read or written
    Interrupted = 130,
};

inline int to_int(ExitCode code) {
    return static_cast<int>(code);
}

// The exit code for why an operation failed, as the channel's failure record says. An
// operation that failed without saying why counts as refused.
ExitCode exit_code_for(FailureCause cause);

// The table for --help, one line per code, in the user's language.
QString exit_code_table();

} // namespace korinte::cli
