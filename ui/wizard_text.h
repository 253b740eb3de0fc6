#pragma once

#include "datacomm/wizard_steps.h"

#include <QString>

namespace korinte {

// The window's words for the data-communication wizard: the device function step 1 names, the
// numbered steps on the DISPATCH panel (lines separated by CR LF), and the monitor's closing
// line, with the count of characters that could not be converted when there were any.
QString wizard_function_name(DeviceFunction function);
QString wizard_instructions(const WizardSteps& steps);
QString wizard_verdict_text(WizardVerdict verdict, int undecodable = 0);

} // namespace korinte
