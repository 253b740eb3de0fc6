#include "link/frame_reception.h"

#include "link/frames.h"
#include "link/serial_channel.h"

namespace korinte {

namespace {

// The part after SOH: number, complement, length, payload, sum, and the acknowledgement.
bool receive_frame_body(SerialChannel& channel, qint16& block, QByteArray& payload, bool can_flag) {
    QByteArray number;
    if (!channel.read_exact(2, number))
        return false;
    // The complement in number[1] is not checked: the device's own value is taken as it comes.
    const auto block_number = static_cast<quint8>(number[0]);

    QByteArray length_bytes;
    if (!channel.read_exact(2, length_bytes))
        return false;
    const qint32 length = decode_le16(length_bytes);

    QByteArray data;
    if (length > 0 && !channel.read_exact(length, data))
        return false;

    QByteArray sum;
    if (!channel.read_exact(2, sum))
        return false;
    if (frame_checksum(data).checksum != sum) {
        channel.record_failure(FailureCause::kRefused);
        return false;
    }

    block = block_number;
    payload = data;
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

bool receive_frame(SerialChannel& channel, qint16& block, QByteArray& payload, bool& can_flag) {
    for (;;) {
        QByteArray first;
        if (!channel.read_exact(1, first))
            break;
        if (first[0] == ctl::EOT) {
            block = kEndOfFrames;
            channel.view().set_receive_lamp(false);
            return true;
        }
        if (first[0] == ctl::CAN) {
            can_flag = true;
            continue;
        }
        if (first[0] != ctl::SOH) {
            channel.record_failure(FailureCause::kRefused);
            break;
        }
        channel.view().set_receive_lamp(true);
        const bool ok = receive_frame_body(channel, block, payload, can_flag);
        channel.view().set_receive_lamp(false);
        // The frame has been answered (or given up): nothing is owed that the views could delay.
        channel.show_held_views();
        return ok;
    }
    channel.view().set_receive_lamp(false);
    channel.show_held_views();
    return false;
}

} // namespace korinte
