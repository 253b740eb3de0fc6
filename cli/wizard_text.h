#pragma once

#include "datacomm/wizard_steps.h"

#include <QString>

namespace korinte::cli {

// The command line's words for the data-communication wizard: the steps the user follows on the
// device (lines separated by CR LF) and the closing line.
QString wizard_instructions(const WizardSteps& steps);
QString wizard_verdict_text(WizardVerdict verdict, int undecodable = 0);

} // namespace korinte::cli
