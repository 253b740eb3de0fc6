#include "pclink/answer_frames.h"

#include "link/frame_reception.h"
#include "link/frames.h"
#include "link/serial_channel.h"

namespace korinte {

AnswerFrames receive_answer_frames(SerialChannel& channel, const AnswerStep& step) {
    AnswerFrames result;
    qint16 block = 0;
    bool can_flag = false;
    for (;;) {
        if (!receive_frame(channel, block, result.last_payload, can_flag))
            return result;
        result.can_marked = can_flag;
        if (block != kEndOfFrames)
            result.any_frame = true;
        if (!step(block, result.last_payload))
            return result;
        // Events run while the next frame is awaited; running them here, between the ACK and
        // the reading of a frame that may already be in, would delay the frame's answer.
        if (channel.flags().cancel_requested || channel.flags().timed_out)
            return result;
        if (block == kEndOfFrames || can_flag)
            break;
    }
    if (!can_flag) {
        channel.send_char(ctl::ACK);
        if (!channel.expect_char(ctl::ENQ))
            return result;
    }
    result.ok = true;
    return result;
}

FailureCause ang_failure_cause(bool can_marked) {
    return can_marked ? FailureCause::kRefused : FailureCause::kNotFound;
}

} // namespace korinte
