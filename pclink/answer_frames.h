#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>

namespace korinte {

class SerialChannel;

struct AnswerFrames {
    bool ok = false;
    bool any_frame = false;
    QByteArray last_payload; // of the last frame received; empty when none came
    bool can_marked = false; // the last frame closed the exchange: the device's refusal
};

// Called after each frame and after the end mark (block kEndOfFrames); false abandons.
using AnswerStep = std::function<bool(qint16 block, const QByteArray& payload)>;

// Reads the device's answer frames after the line has been handed over, until its end mark or
// a CAN-marked frame, stopping early on cancel or time-out and letting the window run between
// frames. After the end mark the line comes back (the EOT was the end mark itself; ACK, then ENQ
// is expected); a CAN-marked frame has already been closed by receive_frame.
AnswerFrames receive_answer_frames(SerialChannel& channel, const AnswerStep& step);

} // namespace korinte
