/*
 * Turns a wizard kind and transfer mode into the steps for the user, and the flags of a finished
 * transfer into its verdict. It keeps no state between calls; the answers follow from the
 * arguments alone.
 */
#include "datacomm/wizard_steps.h"

namespace korinte {

namespace {

bool device_receives(int mode) {
    return mode == kTextSend || mode == kFramedSend;
}

} // namespace

DeviceFunction wizard_function(const QString& kind, int mode) {
    struct Entry {
        QLatin1String kind;
        DeviceFunction function;
    };
    static const Entry table[] = {
        {wizard_kind::kReceive, DeviceFunction::kTheSendingOne},
        {wizard_kind::kPcLink, DeviceFunction::kPcLink},
        {wizard_kind::kHandwrittenMemo, DeviceFunction::kHandwrittenMemo},
        {wizard_kind::kBusinessCards, DeviceFunction::kBusinessCards},
        {wizard_kind::kReport, DeviceFunction::kReport},
        {wizard_kind::kSchedule, DeviceFunction::kSchedule},
        {wizard_kind::kTelephoneBook, DeviceFunction::kTelephoneBook},
        {wizard_kind::kPcLinkB, DeviceFunction::kPcLink},
    };
    // A listed kind wins over the mode: "p" gives kPcLink even for mode 5. An empty kind with mode
    // 5 matches nothing here and gives kTheReceivingOne.
    for (const auto& entry : table) {
        if (kind.compare(entry.kind, Qt::CaseInsensitive) == 0)
            return entry.function;
    }
    return device_receives(mode) ? DeviceFunction::kTheReceivingOne
                                 : DeviceFunction::kTheSendingOne;
}

WizardSteps wizard_steps(const QString& kind, int mode) {
    return {wizard_function(kind, mode), mode != kTextSend && mode != kTextReceive,
            device_receives(mode)};
}

WizardVerdict wizard_verdict(const LinkFlags& flags, bool result) {
    // The order decides: a transfer both timed out and cancelled counts as kNoAnswer, and a true
    // result cannot outweigh link_failed.
    if (flags.timed_out)
        return WizardVerdict::kNoAnswer;
    if (flags.cancel_requested)
        return WizardVerdict::kCancelled;
    if (flags.link_failed || !result)
        return WizardVerdict::kFailed;
    return WizardVerdict::kDone;
}

} // namespace korinte
