#pragma once

#include "link/failure.h"
#include "link/failure_reports.h"
#include "services/dialogs.h"

#include <QString>

namespace korinte {

// The window's words for a failure: the message box for a port that did not open or a PC file
// that failed (empty for the other causes, which the monitor's status line tells).
QString failure_message(const Failure& failure);
QString file_problem_message(const FileProblem& problem);

// Why the device side of one file's transfer failed, in a backup's or restore's lines; empty
// for a cause the device side does not tell (a PC file, the port, nothing recorded).
QString device_cause_text(FailureCause cause);

// The monitor's closing lines for the two causes every kind of transfer shares.
QString cancelled_status();
QString no_answer_status();

// The monitor's status line for a failure message: its first line, marked with one "■".
QString status_line_of(const QString& message);

// The monitor's status line for what stopped one of the bench's multi-file commands.
QString bench_failure_status(const Failure& failure);

// What the channel reports, shown as the window's message box in these words.
class FailureMessages : public FailureReports {
public:
    explicit FailureMessages(Dialogs& dialogs) : dialogs_(dialogs) {}
    void failure_reported(const Failure& failure) override {
        dialogs_.message(failure_message(failure));
    }

private:
    Dialogs& dialogs_;
};

} // namespace korinte
