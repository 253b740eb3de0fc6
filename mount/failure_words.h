#pragma once

#include "link/failure.h"
#include "link/failure_reports.h"
#include "services/dialogs.h"

#include <QString>

namespace korinte::mount {

// The mount's words for a port that did not open or a PC file that failed, on one line; empty
// for the other causes, which the mount tells as the device not answering or saying no.
QString failure_words(const Failure& failure);

// What the channel reports, told as one of the mount's messages.
class FailureTold : public FailureReports {
public:
    explicit FailureTold(Dialogs& dialogs) : dialogs_(dialogs) {}
    void failure_reported(const Failure& failure) override {
        dialogs_.message(failure_words(failure));
    }

private:
    Dialogs& dialogs_;
};

} // namespace korinte::mount
