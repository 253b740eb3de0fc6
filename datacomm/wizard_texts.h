#pragma once

#include "link/link_flags.h"

#include <QString>

namespace korinte {

// Transfer modes of the data communication.
enum TransferMode : int {
    kTextSend = 1,
    kTextReceive = 2,
    kFramedSend = 5,
    kFramedReceive = 6,
};

// The device function named in step 1 for a kind ("receive", "S", ...), compared without regard
// to case. An empty or unknown kind names the function that takes part in the transfer.
QString wizard_function_name(const QString& kind, int mode);

// The numbered steps the user follows on the device, lines separated by CR LF.
QString wizard_instructions(const QString& kind, int mode);

// The closing line of the monitor for a transfer that returned result with these flags.
QString wizard_verdict(const LinkFlags& flags, bool result);

} // namespace korinte
