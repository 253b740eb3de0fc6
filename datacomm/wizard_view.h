#pragma once

#include "services/panel.h"

#include <QString>

namespace korinte {

// What the data-communication wizard needs from the window.
class WizardView {
public:
    virtual ~WizardView() = default;
    // p_message on the DISPATCH panel.
    virtual void set_instructions(const QString& text) = 0;
    // The answer of the cmd_start buttons: 0 while waiting, 1 start, 2 cancel. Pressing one
    // wakes the event pump.
    virtual int wizard_answer() const = 0;
    virtual void set_wizard_answer(int answer) = 0;
    // The monitor's closing: lbl_status written and made visible; cmd_cancel turned into the
    // close button.
    virtual void show_status(const QString& text) = 0;
    virtual void set_cancel_closing() = 0;
};

} // namespace korinte
