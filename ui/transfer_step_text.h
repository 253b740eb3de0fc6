#pragma once

#include "pclink/transfer_progress.h"

#include <QString>

namespace korinte {

// The monitor's file name line lbl_file_name for the step a transfer is at.
QString transfer_step_text(TransferStep step, const QString& subject);

} // namespace korinte
