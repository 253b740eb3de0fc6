#pragma once

#include "link/failure.h"

#include <QByteArray>
#include <QtGlobal>
#include <functional>

namespace korinte {

class SerialChannel;

struct AnswerFrames {
    bool ok = false;
    bool any_frame = false;
    bool can_marked = false; // the last frame came after a CAN: the device closed the exchange
    QByteArray last_payload; // of the last frame received; empty when none came
};

// Called after each frame and after the end mark (block kEndOfFrames); false abandons.
using AnswerStep = std::function<bool(qint16 block, const QByteArray& payload)>;

// Reads the device's answer frames after the line has been handed over, until its end mark or
// a CAN-marked frame, stopping early on cancel or time-out and letting the window run between
// frames. After the end mark the line comes back (the EOT was the end mark itself; ACK, then ENQ
// is expected); a CAN-marked frame has already been closed by receive_frame.
AnswerFrames receive_answer_frames(SerialChannel& channel, const AnswerStep& step);

// What an "ANG" answer to a request means. Answered in turn, the device has no such file or
// drive; closed with a CAN, it refused the request itself (a name it will not take, a file it
// will not give). The window shows "Not Found" for both; the failure record keeps them apart.
FailureCause ang_failure_cause(bool can_marked);

} // namespace korinte
