#pragma once

#include "pclink/device_result.h"

namespace korinte::mount {

// A failure always names its cause; one without is the device saying no.
inline Failure failure_of(Failure failure) {
    if (failure.cause == FailureCause::kNone)
        failure.cause = FailureCause::kRefused;
    return failure;
}

// What an operation's result says failed: nothing when it is ok.
template <typename Value> Failure failure_of(const DeviceResult<Value>& result) {
    return result.ok ? Failure{} : failure_of(result.failure);
}

} // namespace korinte::mount
