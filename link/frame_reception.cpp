#include "link/frame_reception.h"

#include "link/frame_decoder.h"
#include "link/frames.h"
#include "link/serial_channel.h"

namespace korinte {

namespace {

// Reads what decoder asks for until it has a verdict; false when a wait ends first. Each wait is
// for every byte known to be in the frame (the header at once, the payload with its sum), so a
// frame that trickles in at the line's pace wakes the reader a few times, whatever its size.
// The receive lamp goes on with SOH, and can_flag is set as soon as a CAN has come.
bool read_frame(SerialChannel& channel, FrameDecoder& decoder, bool& can_flag) {
    while (decoder.verdict() == FrameVerdict::kNeedMore) {
        const bool was_in_frame = decoder.in_frame();
        QByteArray bytes;
        const ExpectedBytes kind = decoder.header_next() ? ExpectedBytes::kContinued
                                   : decoder.in_frame()  ? ExpectedBytes::kAnswered
                                                         : ExpectedBytes::kFrameStart;
        if (!channel.read_exact(decoder.needed_in_frame(), bytes, kind))
            return false;
        decoder.feed(bytes);
        if (decoder.can_seen())
            can_flag = true;
        if (!was_in_frame && decoder.in_frame())
            channel.view().set_receive_lamp(true);
    }
    return true;
}

// The acknowledgement of an accepted frame: ACK, or after a closing frame the device's EOT ENQ
// answered ENQ ACK ACK.
bool acknowledge_frame(SerialChannel& channel, bool can_flag) {
    if (!can_flag) {
        channel.send_char(ctl::ACK);
        return true;
    }
    if (!channel.expect_char(ctl::EOT) || !channel.expect_char(ctl::ENQ))
        return false;
    channel.send_char(ctl::ENQ);
    channel.send_char(ctl::ACK);
    channel.send_char(ctl::ACK);
    return true;
}

} // namespace

bool receive_frame(SerialChannel& channel, qint16& block, QByteArray& payload, bool& can_flag,
                   char* wrong_start) {
    FrameDecoder decoder;
    bool ok = false;
    if (read_frame(channel, decoder, can_flag)) {
        switch (decoder.verdict()) {
        case FrameVerdict::kEnd:
            block = kEndOfFrames;
            channel.view().set_receive_lamp(false);
            return true;
        case FrameVerdict::kFrame:
            block = decoder.frame().block;
            payload = decoder.frame().payload;
            ok = acknowledge_frame(channel, can_flag);
            break;
        case FrameVerdict::kBadStart:
            if (wrong_start)
                *wrong_start = decoder.bad_start();
            channel.record_failure(FailureCause::kRefused);
            break;
        case FrameVerdict::kBadSum:
            channel.record_failure(FailureCause::kRefused);
            break;
        case FrameVerdict::kNeedMore:
            break;
        }
    }
    channel.view().set_receive_lamp(false);
    // The frame has been answered (or given up): nothing is owed that the views could delay.
    channel.show_held_views();
    return ok;
}

} // namespace korinte
