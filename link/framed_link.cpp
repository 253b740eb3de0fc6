#include "link/framed_link.h"

#include "link/frames.h"
#include "link/ir_control_search.h"
#include "link/number_text.h"
#include "link/serial_channel.h"
#include "link/wire_log.h"

#include <QString>

namespace korinte {

namespace {

constexpr int kSynWaitMs = 500;
constexpr int kBlockRestMs = 4000;
constexpr int kFirstBlockEnquiries = 720; // six minutes of half-second waits
constexpr int kLaterBlockEnquiries = 20;
constexpr int kBlockAttempts = 2;
constexpr int kAckFailuresAllowed = 2;

bool read_byte(SerialChannel& channel, char& byte) {
    QByteArray one;
    if (!channel.read_exact(1, one))
        return false;
    byte = one[0];
    return true;
}

// Reads bytes into search until it has seen a frame's kind and, for the kind it seeks, the
// code; false when a read fails first. With syn, the SYN wait's limit starts again at each mark.
bool read_control_frame(SerialChannel& channel, IrControlSearch& search, bool syn,
                        IrControlSearch::Step& step) {
    for (;;) {
        char byte = 0;
        if (!read_byte(channel, byte))
            return false;
        step = search.feed(byte);
        if (step == IrControlSearch::Step::kMark && syn)
            channel.start_timeout(kSynWaitMs);
        if (step == IrControlSearch::Step::kOtherKind || step == IrControlSearch::Step::kCode)
            return true;
    }
}

const char* trace_for(char code) {
    switch (code) {
    case ctl::ENQ:
        return "ENQ received";
    case ctl::ACK:
        return "ACK received";
    case ctl::DLE:
        return "DH received";
    case ctl::SYN:
        return "SYN received";
    default:
        return nullptr;
    }
}

// answer_link; with nak_fails an infrared NAK ends the wait as a failure too (after a block the
// device that refused it waits for a new enquiry and sends nothing more).
bool await_control(SerialChannel& channel, char code, bool nak_fails);

} // namespace

bool answer_link(SerialChannel& channel, char code) {
    return await_control(channel, code, false);
}

namespace {

bool await_control(SerialChannel& channel, char code, bool nak_fails) {
    const char* trace = trace_for(code);
    if (trace == nullptr)
        return true;
    const char kind = code == ctl::DLE ? kIrKindData : kIrKindControl;
    const bool syn = code == ctl::SYN;
    IrControlSearch search(kind);
    for (;;) {
        if (syn)
            channel.start_timeout(kSynWaitMs);
        // The frame is read a byte at a time, but no frame is shorter than this: the wait need
        // not wake for each of its first bytes.
        if (!channel.wait_input(1, IrControlSearch::kShortestFrameBytes))
            break;
        IrControlSearch::Step step = IrControlSearch::Step::kSearching;
        if (!read_control_frame(channel, search, syn, step))
            break;
        if (step == IrControlSearch::Step::kOtherKind)
            continue;
        const char byte = search.code();
        if (byte == code) {
            channel.view().append_log(QString::fromLatin1(trace));
            channel.stop_timeout();
            // The frame was complete; a limit that fired while its last bytes sat in the buffer
            // must not fail the next wait.
            if (syn)
                channel.flags().timed_out = false;
            return true;
        }
        if (byte == ctl::CAN) {
            channel.flags().can_received = true;
            break;
        }
        if (nak_fails && byte == ctl::NAK)
            break;
    }
    channel.stop_timeout();
    return false;
}

// The ACK for a block just sent. A slow device may take its time: the wait ends on the ACK, on
// a NAK or CAN (a failed ACK), and otherwise only after the device's silence limit, counted from
// the block's last byte on the line, so that a late ACK is never taken for a repeat's.
bool await_block_ack(SerialChannel& channel) {
    const SilenceLimit silence(channel, kDeviceSilenceLimitMs);
    if (!await_control(channel, ctl::ACK, true))
        return false;
    // As after a SYN: the ACK is in, so a limit that ran out meanwhile is no failure.
    channel.flags().timed_out = false;
    return true;
}

} // namespace

bool receive_block(SerialChannel& channel, qint32& block, QByteArray& payload, qint32& lf_count) {
    const WirePackets& strings = wire_packets();
    LinkFlags& flags = channel.flags();
    LinkView& view = channel.view();
    const auto finish = [&](bool ok) {
        view.set_receive_lamp(false);
        channel.stop_timeout();
        if (ok) {
            flags.timed_out = false; // see answer_link: the whole block is in
            channel.send_text(strings.ir_ack);
        } else {
            channel.show_held_views(); // nothing is owed after a block given up
        }
        return ok;
    };

    for (qint32 attempt = 0;; ++attempt) {
        view.append_log(QStringLiteral("retry = ") + signed_number_text(attempt));
        if (attempt >= kBlockAttempts) {
            flags.link_failed = true;
            return finish(false);
        }
        // A missing ENQ does not end the attempt: the data header may still come. A CAN in
        // its place does: the device has given up, and no block will follow.
        if (answer_link(channel, ctl::ENQ)) {
            view.append_log(QStringLiteral("send SYN"));
            channel.send_text(strings.ir_syn);
        } else if (flags.can_received) {
            return finish(false);
        }
        view.set_receive_lamp(true);
        if (!answer_link(channel, ctl::DLE))
            return finish(false);
        channel.start_timeout(kBlockRestMs);

        QByteArray bytes;
        if (!channel.read_exact(2, bytes))
            return finish(false);
        qint32 number = decode_le16(bytes);
        if (number == kEndBlockNumber)
            number = -1;
        if (!channel.read_exact(3, bytes))
            return finish(false);
        if (bytes != ir_block_fixed_bytes()) {
            flags.link_failed = true;
            return finish(false);
        }
        if (!channel.read_exact(2, bytes))
            return finish(false);
        const qint32 length = decode_le16(bytes);
        QByteArray data;
        if (!channel.read_exact(length, data))
            return finish(false);
        const FrameSums sums = frame_checksum(data, QByteArray(1, '\n'));
        if (!channel.read_exact(2, bytes))
            return finish(false);
        if (bytes != sums.checksum) {
            log_wire_step(QStringLiteral("block %1: wrong checksum, NAK").arg(number));
            // The device starts the block again with ENQ; the 4-second limit keeps running.
            channel.send_text(strings.ir_nak);
            continue;
        }
        log_wire_step(QStringLiteral("block %1 received, %2 bytes").arg(number).arg(length));
        block = number;
        payload = data;
        lf_count = sums.count;
        return finish(true);
    }
}

bool send_block(SerialChannel& channel, qint32 block, const QByteArray& payload) {
    const WirePackets& strings = wire_packets();
    LinkFlags& flags = channel.flags();
    LinkView& view = channel.view();
    const QString number = signed_number_text(block);
    view.append_log(number);
    view.show_block_no(number);

    int limit = block == 1 ? kFirstBlockEnquiries : kLaterBlockEnquiries;
    int failed_syn = 0;
    int failed_ack = 0;
    for (;;) {
        if (flags.cancel_requested)
            return false;
        channel.reset_link_flags();
        view.append_log(QStringLiteral("send enq"));
        channel.send_text(strings.ir_enq);
        if (!answer_link(channel, ctl::SYN)) {
            if (flags.can_received) {
                log_wire_step(QStringLiteral("block %1: CAN from the device").arg(block));
                return false;
            }
            log_wire_step(QStringLiteral("block %1: no SYN, enquiry %2 of %3")
                              .arg(block)
                              .arg(failed_syn + 1)
                              .arg(limit));
            // ">=": after a failed ACK the limit drops to 20, possibly below the count so far.
            if (++failed_syn >= limit) {
                flags.link_failed = true;
                return false;
            }
            continue;
        }
        log_wire_step(QStringLiteral("block %1 sent, %2 bytes").arg(block).arg(payload.size()));
        channel.send_text(ir_data_block(static_cast<quint16>(block), payload));
        if (await_block_ack(channel))
            return true;
        log_wire_step(
            QStringLiteral("block %1: no ACK, failure %2").arg(block).arg(failed_ack + 1));
        if (++failed_ack >= kAckFailuresAllowed) {
            flags.link_failed = true;
            return false;
        }
        limit = kLaterBlockEnquiries;
    }
}

} // namespace korinte
