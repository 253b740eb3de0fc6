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

// The kinds of run_data_wizard, each naming the device function step 1 asks for. They are
// compared without regard to case; an empty or unknown kind names the function that takes part
// in the transfer.
namespace wizard_kind {
inline constexpr QLatin1String kReceive{"receive"}; // the function whose data is to be sent
inline constexpr QLatin1String kPcLink{"P"};
inline constexpr QLatin1String kHandwrittenMemo{"D"};
inline constexpr QLatin1String kBusinessCards{"M"};
inline constexpr QLatin1String kReport{"R"};
inline constexpr QLatin1String kSchedule{"S"};
inline constexpr QLatin1String kTelephoneBook{"T"};
inline constexpr QLatin1String kPcLinkB{"B"}; // names the PC link as "P" does
} // namespace wizard_kind

// The device function named in step 1 for a kind.
QString wizard_function_name(const QString& kind, int mode);

// The numbered steps the user follows on the device, lines separated by CR LF.
QString wizard_instructions(const QString& kind, int mode);

// The closing line of the monitor for a transfer that returned result with these flags.
QString wizard_verdict(const LinkFlags& flags, bool result);

} // namespace korinte
