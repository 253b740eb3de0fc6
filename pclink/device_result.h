#pragma once

#include "link/failure.h"

#include <QByteArray>
#include <utility>

namespace korinte {

// What an operation on the device gives back: whether the device did what was asked, what it
// sent back, and when it did not, why. Each operation begins the channel's failure record
// afresh, so the channel's failure() after it is this operation's too.
template <typename Value> struct DeviceResult {
    bool ok = false;
    Value value{};
    Failure failure; // FailureCause::kNone when ok
};

// The value of an operation whose success is all it reports.
struct Done {};
using DeviceStatus = DeviceResult<Done>;

// The device's answer to a check or a delete.
struct DeviceAnswer {
    bool received = false; // the exchange ran to its end; otherwise failure says why not
    QByteArray payload;    // of the answer frame; "AFV" + the file's listing line for a check
};

// The first three bytes of an answer payload, upper-cased: "DOK", "ANG", "AFV", "DER", "AEX".
inline QByteArray answer_code(const QByteArray& answer) {
    return answer.left(3).toUpper();
}

// A success, or a failure with its cause.
inline DeviceStatus device_status(bool ok, Failure failure) {
    if (ok)
        return {true, {}, {}};
    return {false, {}, std::move(failure)};
}

} // namespace korinte
