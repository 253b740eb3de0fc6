// The device's data communication: text over the cable, and numbered blocks over infrared with
// the ENQ/SYN/ACK control frames.

#include "link/frames.h"
#include "sim/core/virtual_device.h"

namespace korinte::sim {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr int kMaxIrPayload = 2048;
constexpr qint64 kSynWaitUs = 1'000'000;   // the device's wait for SYN after its ENQ
constexpr qint64 kAckWaitUs = 5'000'000;   // ... and for ACK or NAK after a block
constexpr qint64 kBlockWaitUs = 4'000'000; // the rest of a block after SYN
constexpr int kEnquiries = 60;
constexpr int kBlockAttempts = 5;
constexpr qint64 kMaxReceivedBytes = 16 * 1024 * 1024;

// Text lines with CR LF at every line end, up to a Ctrl-Z in the data.
QByteArray text_lines(QByteArray data) {
    const qsizetype z = data.indexOf(kCtrlZ);
    if (z >= 0)
        data.truncate(z);
    QByteArray out;
    out.reserve(data.size() + data.size() / 16);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        // An LF gains a CR only if none stands before it: "a\nb" becomes "a\r\nb", while "a\r\nb"
        // passes unchanged. The test for i == 0 keeps data[i - 1] from reading before the start.
        if (c == '\n' && (i == 0 || data[i - 1] != '\r'))
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

Task<void> VirtualDevice::send_text() {
    const QByteArray text = text_lines(send_data_);
    event(QStringLiteral("send-text: %1 bytes").arg(text.size()));
    xon_xoff_ = true;
    send_raw(text);
    send_raw(QByteArray(1, kCtrlZ));
    // xon_xoff_ must stay set until the queued bytes, the Ctrl-Z among them, have gone out.
    co_await drained();
    xon_xoff_ = false;
    event(QStringLiteral("send-text: done, Ctrl-Z sent"));
}

Task<void> VirtualDevice::receive_text() {
    event(QStringLiteral("receive-text: waiting for the PC"));
    QByteArray got;
    for (;;) {
        co_await wait_for(1, -1);
        const QByteArray chunk = take(available());
        const qsizetype z = chunk.indexOf(kCtrlZ);
        got += z < 0 ? chunk : chunk.left(z);
        if (z >= 0)
            break;
        // Checked after the append, so the buffer can pass the limit by one chunk. Stopping here
        // leaves last_received_ as it was and skips the callback.
        if (got.size() > kMaxReceivedBytes) {
            event(QStringLiteral("receive-text: more than the device can hold, stopped"));
            co_return;
        }
    }
    finish_receive(got, QStringLiteral("receive-text"));
}

void VirtualDevice::finish_receive(const QByteArray& data, const QString& what) {
    last_received_ = data;
    // Counts LF bytes, so "a\r\nb" is logged as 1 line.
    const qsizetype lines = data.count('\n');
    event(QStringLiteral("%1: %2 bytes, %3 lines received").arg(what).arg(data.size()).arg(lines));
    if (on_data_received)
        on_data_received(data);
}

// Discards input until it meets a mark with at least four zero bytes before it, then returns the
// kind and code bytes that follow. The body of a data block is still in the input afterwards, and
// the caller has to read it. A deadline of -1 waits without limit.
Task<VirtualDevice::IrItem> VirtualDevice::next_ir_frame(qint64 deadline_us) {
    int zeros = 0;
    for (;;) {
        if (available() == 0) {
            co_await wait_until(1, deadline_us);
            if (available() == 0)
                co_return IrItem{};
        }
        const char b = take_byte();
        if (b == 0) {
            ++zeros;
            continue;
        }
        // Extra zeros do no harm, but another byte restarts the count: neither 0 0 0 mark nor 0 0
        // 0 0 x mark begins a frame.
        if (b == kIrMark && zeros >= 4) {
            co_await wait_until(2, deadline_us);
            if (available() < 2)
                co_return IrItem{};
            const QByteArray kind_code = take(2);
            co_return IrItem{false, kind_code[0], kind_code[1]};
        }
        zeros = 0;
    }
}

Task<std::optional<VirtualDevice::IrBlock>> VirtualDevice::read_ir_block_body() {
    // One deadline covers head and body. It allows for the largest payload because the real length
    // is not known yet.
    const qint64 deadline = now_ + kBlockWaitUs + scaled_timeout(kMaxIrPayload);
    co_await wait_until(7, deadline);
    if (available() < 7)
        co_return std::nullopt;
    const QByteArray head = take(7);
    IrBlock block;
    // The head holds the number in bytes 0-1, the fixed bytes in 2-4 and the payload length in
    // 5-6, low byte first: a length sent as 00 02 is 512.
    block.number = decode_le16(head, 0);
    block.fixed_ok = head.mid(2, 3) == ir_block_fixed_bytes();
    const int length = decode_le16(head, 5);
    // The body of an overlong block is left in the input, where next_ir_frame goes on looking for
    // a frame start.
    if (length > kMaxIrPayload)
        co_return std::nullopt;
    co_await wait_until(length + 2, deadline);
    if (available() < length + 2)
        co_return std::nullopt;
    block.payload = take(length);
    block.checksum_ok = take(2) == frame_checksum(block.payload).checksum;
    co_return block;
}

Task<void> VirtualDevice::receive_framed() {
    event(QStringLiteral("receive-framed: waiting for the PC"));
    QByteArray got;
    quint32 expected = 1;
    int blocks = 0;
    int naks = 0;
    bool syn_sent = false;
    for (;;) {
        const IrItem item = co_await next_ir_frame(syn_sent ? now_ + kBlockWaitUs : -1);
        if (item.timed_out) {
            syn_sent = false;
            event(QStringLiteral("receive-framed: no block after SYN"));
            continue;
        }
        if (item.kind == kIrKindControl && item.code == ctl::ENQ) {
            ++ir_exchanges_;
            if (config_.faults.ir_can.hits(ir_exchanges_)) {
                send_ir(ctl::CAN);
                event(QStringLiteral("receive-framed: cancelled with CAN"));
                co_return;
            }
            send_ir(ctl::SYN);
            syn_sent = true;
            continue;
        }
        // A block is taken only after a SYN, and each SYN is good for one block, so a repeat after
        // NAK needs a new ENQ.
        if (item.kind != kIrKindData || item.code != ctl::DLE || !syn_sent)
            continue;
        syn_sent = false;
        const auto block = co_await read_ir_block_body();
        if (!block) {
            event(QStringLiteral("receive-framed: an incomplete block"));
            continue;
        }
        ++blocks_received_;
        if (!block->fixed_ok || !block->checksum_ok || config_.faults.nak.hits(blocks_received_)) {
            send_ir(ctl::NAK);
            ++naks;
            continue;
        }
        send_ir(ctl::ACK);
        const bool last = block->number == 0xFFFF;
        // A block that comes again because its ACK was lost, say number 1 when 2 is expected, has
        // been acknowledged above but is not added twice. The last block is added whatever number
        // was expected.
        if (last || block->number == expected) {
            got += block->payload;
            ++blocks;
            if (!last)
                ++expected;
        }
        if (last)
            break;
        if (got.size() > kMaxReceivedBytes) {
            event(QStringLiteral("receive-framed: more than the device can hold, stopped"));
            co_return;
        }
    }
    if (naks > 0)
        event(QStringLiteral("receive-framed: %1 blocks answered NAK").arg(naks));
    finish_receive(got, QStringLiteral("receive-framed (%1 blocks)").arg(blocks));
}

Task<void> VirtualDevice::send_framed() {
    // The same end mark the PC puts after its data: Ctrl-Z, CR, LF.
    const QByteArray data = text_lines(send_data_) + QByteArray("\x1A\r\n", 3);
    const qsizetype size = std::max(1, config_.ir_block_bytes);
    event(QStringLiteral("send-framed: %1 bytes").arg(data.size()));
    qsizetype at = 0;
    quint16 number = 0;
    for (;;) {
        // The last block is the one that is not full, even if that leaves it empty. With a size of
        // 4, 10 bytes go out as blocks 1 and 2 and a last one of 2 bytes; 8 bytes go out as blocks
        // 1 and 2 and an empty last one.
        const bool full = data.size() - at >= size;
        const quint16 this_number = full ? static_cast<quint16>(number + 1) : quint16{0xFFFF};
        const QByteArray payload = data.mid(at, full ? size : -1);
        if (!co_await offer_ir_block(this_number, payload))
            co_return;
        if (!full)
            break;
        number = this_number;
        at += size;
    }
    event(QStringLiteral("send-framed: done, %1 blocks").arg(number + 1));
}

// Returns true once the PC has acknowledged the block. A NAK or silence leads to another attempt
// with a fresh ENQ; a CAN from either side, or a full round of ENQs without SYN, ends the whole
// transfer at once.
Task<bool> VirtualDevice::offer_ir_block(quint16 number, QByteArray payload) {
    for (int attempt = 1; attempt <= kBlockAttempts; ++attempt) {
        bool synced = false;
        for (int enquiry = 0; enquiry < kEnquiries && !synced; ++enquiry) {
            ++ir_exchanges_;
            if (config_.faults.ir_can.hits(ir_exchanges_)) {
                send_ir(ctl::CAN);
                event(QStringLiteral("send-framed: cancelled with CAN"));
                co_return false;
            }
            send_ir(ctl::ENQ);
            // Fixed for each ENQ, so other frames that arrive meanwhile do not prolong the wait.
            const qint64 deadline = now_ + kSynWaitUs;
            for (;;) {
                const IrItem item = co_await next_ir_frame(deadline);
                if (item.timed_out)
                    break;
                if (item.kind == kIrKindControl && item.code == ctl::SYN) {
                    synced = true;
                    break;
                }
            }
        }
        if (!synced) {
            event(QStringLiteral("send-framed: the PC never answered ENQ, stopped"));
            co_return false;
        }
        // Built anew for each attempt, so a checksum spoiled below does not carry over to the
        // repeat.
        QByteArray block = ir_data_block(number, payload);
        ++checksummed_sent_;
        if (config_.faults.bad_checksum.hits(checksummed_sent_)) {
            block[block.size() - 2] = static_cast<char>(block[block.size() - 2] ^ 0x01);
            event(QStringLiteral("block %1 sent with a wrong checksum").arg(number));
        }
        send_frame_bytes(block);
        // The wait starts when the block is queued, so the time its bytes need on the line is
        // added.
        const qint64 deadline =
            now_ + kAckWaitUs +
            static_cast<qint64>(static_cast<double>(block.size()) * out_line_.byte_us());
        for (;;) {
            const IrItem item = co_await next_ir_frame(deadline);
            if (item.timed_out)
                break;
            if (item.kind != kIrKindControl)
                continue;
            if (item.code == ctl::ACK)
                co_return true;
            if (item.code == ctl::CAN) {
                event(QStringLiteral("send-framed: the PC cancelled"));
                co_return false;
            }
            if (item.code == ctl::NAK) {
                event(QStringLiteral("send-framed: block %1 answered NAK").arg(number));
                break;
            }
        }
    }
    event(QStringLiteral("send-framed: block %1 not taken, stopped").arg(number));
    co_return false;
}

void VirtualDevice::send_ir(char code) {
    send_frame_bytes(ir_control_frame(kIrKindControl, code));
}

} // namespace korinte::sim
