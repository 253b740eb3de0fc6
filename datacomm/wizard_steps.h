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

// The device function that step 1 asks the user to open.
enum class DeviceFunction {
    kTheSendingOne,   // the function whose data is to be sent, whichever it is
    kTheReceivingOne, // the function that is to receive the data, whichever it is
    kPcLink,
    kHandwrittenMemo,
    kBusinessCards,
    kReport,
    kSchedule,
    kTelephoneBook,
};

// The steps the user follows on the device for one run of the wizard; each front end words them.
struct WizardSteps {
    DeviceFunction function = DeviceFunction::kTheSendingOne;
    bool infrared = false;        // the infrared link, else the option port's cable
    bool device_receives = false; // the device receives (the PC sends)
};

// The function named in step 1 for a kind.
DeviceFunction wizard_function(const QString& kind, int mode);

WizardSteps wizard_steps(const QString& kind, int mode);

// How a transfer ended, for the monitor's closing line.
enum class WizardVerdict {
    kNoAnswer,  // the device did not answer
    kCancelled, // the user stopped it
    kFailed,    // the link failed, or the transfer did not succeed
    kDone,
};

// The verdict for a transfer that returned result with these flags.
WizardVerdict wizard_verdict(const LinkFlags& flags, bool result);

} // namespace korinte
