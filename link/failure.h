#pragma once

#include "services/core_text.h"

#include <QString>

namespace korinte {

// Why an operation that talks to the device ended without success. A caller shows it (the
// monitor's status line) or turns it into an exit status, each from this one value.
enum class FailureCause {
    kNone,       // nothing failed, or nothing said why
    kCancelled,  // the user stopped it
    kTimedOut,   // the device did not answer, or stopped answering as the link needs
    kRefused,    // the device refused the request or answered out of turn
    kNotFound,   // the device has no such file
    kPortFailed, // the serial port did not open
    kFileError,  // a PC file could not be read or written
};

struct Failure {
    FailureCause cause = FailureCause::kNone;
    QString text; // the message shown for a port or PC file failure, otherwise empty
};

// The monitor's closing lines for the two causes every kind of transfer shares.
inline QString cancelled_status() {
    return core_text("転送を中断しました");
}
inline QString no_answer_status() {
    return core_text("パソコンとザウルスの間で通信ができません");
}

} // namespace korinte
