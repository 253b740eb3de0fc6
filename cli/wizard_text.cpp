/*
 * Turns the wizard's data into the command line's wording. The instructions are five or six
 * numbered lines built from three fields of the steps: the device function, the connection and the
 * direction. The closing line comes from the verdict plus a count of characters that could not be
 * converted. The wording goes through tr, and neither function keeps any state.
 */
#include "cli/wizard_text.h"

#include "cli/cli_text.h"

#include <QStringList>

namespace korinte::cli {

namespace {

QString function_name(DeviceFunction function) {
    switch (function) {
    case DeviceFunction::kTheSendingOne:
        return tr("the function whose data is to be sent");
    case DeviceFunction::kTheReceivingOne:
        return tr("the function that is to receive the data");
    case DeviceFunction::kPcLink:
        return tr("PC Link");
    case DeviceFunction::kHandwrittenMemo:
        return tr("Handwritten Memo");
    case DeviceFunction::kBusinessCards:
        return tr("Business Cards");
    case DeviceFunction::kReport:
        return tr("Report (or Free Notebook)");
    case DeviceFunction::kSchedule:
        return tr("Schedule");
    case DeviceFunction::kTelephoneBook:
        return tr("Telephone Book 1 (or Telephone Book 2)");
    }
    // A value that matches no case gives an empty name, so step 1 would show [].
    return {};
}

} // namespace

QString wizard_instructions(const WizardSteps& steps) {
    QStringList lines;
    lines << tr("1. On the Zaurus, open [%1].").arg(function_name(steps.function));
    lines << tr("2. Touch the Zaurus's menu key three times, then touch [Option].");
    if (steps.infrared)
        lines << tr("3. Touch infrared communication.");
    else
        lines << tr("3. Touch communication over option port 15.");
    // The receiving side is made ready first: a receiving device gets Execute before the PC
    // starts, a sending one only afterwards.
    if (steps.device_receives) {
        lines << tr("4. Touch receive selection (add to what is there).")
              << tr("5. Touch Execute.") << tr("6. Click Start (G).");
    } else {
        lines << tr("4. Under send selection, touch the range to send.")
              << tr("5. Click Start (G), then touch Execute on the Zaurus.");
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString wizard_verdict_text(WizardVerdict verdict, int undecodable) {
    QString text;
    switch (verdict) {
    case WizardVerdict::kNoAnswer:
        text = tr("the PC and the device cannot communicate");
        break;
    case WizardVerdict::kCancelled:
        text = tr("the transfer was interrupted");
        break;
    case WizardVerdict::kFailed:
        text = tr("the communication failed");
        break;
    case WizardVerdict::kDone:
        text = tr("the transfer ended normally");
        break;
    }
    // The count follows whichever verdict was chosen: kDone with 3 gives "the transfer ended
    // normally, 3 characters could not be converted", while 0 adds nothing.
    if (undecodable > 0)
        text += tr(", %1 characters could not be converted").arg(undecodable);
    return text;
}

} // namespace korinte::cli
