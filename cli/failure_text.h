#pragma once

#include "link/failure.h"
#include "link/failure_reports.h"
#include "services/dialogs.h"

#include <QString>

namespace korinte::cli {

// The command line's words for a PC file that failed, over one or more lines.
QString file_problem_text(const FileProblem& problem);

// Why the device side of one file's transfer failed, in a backup's or restore's lines; empty
// for a cause the device side does not tell (a PC file, the port, nothing recorded).
QString device_cause_text(FailureCause cause);

// The command line's words for what the channel reports: the PC file, or the port by number
// (the command's own message names the device file and why it did not open).
QString reported_failure_text(const Failure& failure);

// What the channel reports, kept among the dialogs' messages in the command line's words.
class FailureNotes : public FailureReports {
public:
    explicit FailureNotes(Dialogs& dialogs) : dialogs_(dialogs) {}
    void failure_reported(const Failure& failure) override {
        dialogs_.message(reported_failure_text(failure));
    }

private:
    Dialogs& dialogs_;
};

} // namespace korinte::cli
