#pragma once

#include "datacomm/wizard_steps.h"
#include "services/panel.h"

#include <QString>

namespace korinte {

// What the data-communication wizard needs from the window.
class WizardView {
public:
    virtual ~WizardView() = default;
    // p_message on the DISPATCH panel: the steps the user follows on the device.
    virtual void show_steps(const WizardSteps& steps) = 0;
    // The answer of the cmd_start buttons: 0 while waiting, 1 start, 2 cancel. Pressing one
    // wakes the event pump.
    virtual int wizard_answer() const = 0;
    virtual void set_wizard_answer(int answer) = 0;
    // The monitor's closing: lbl_status written with the verdict (and the count of characters
    // that could not be converted, when there were any) and made visible; cmd_cancel turned
    // into the close button.
    virtual void show_verdict(WizardVerdict verdict, int undecodable = 0) = 0;
    virtual void set_cancel_closing() = 0;
};

} // namespace korinte
