#pragma once

#include "link/failure.h"

namespace korinte {

// Where the channel reports a failure the user must hear of as it happens (a port that did
// not open, a PC file that failed). The channel shows nothing itself: the session or the front
// end decides how the failure's text reaches the user.
class FailureReports {
public:
    virtual ~FailureReports() = default;
    virtual void failure_reported(const Failure& failure) = 0;
};

} // namespace korinte
