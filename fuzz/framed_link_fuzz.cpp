// The infrared framed link fed an arbitrary device stream: answer_link for each code,
// receive_block block after block, and send_block answered by the stream. Reads stay within the
// buffered bytes, every exit stops the time-out timer, a result matches the flags, and an
// accepted block carries the sum and the line-feed count of its payload.
#include "fuzz/fuzz_world.h"

#include "link/framed_link.h"
#include "link/frames.h"

using namespace korinte;
using namespace korinte::fuzzing;

namespace {

bool failure_has_cause(const LinkFlags& flags) {
    return flags.cancel_requested || flags.timed_out || flags.link_failed || flags.can_received;
}

void run_answer_link(FuzzWorld& world, char code) {
    for (int call = 0; call < 32; ++call) {
        const qsizetype logged = world.view.log.size();
        const bool ok = answer_link(world.channel, code);
        // The link holds its view updates until its next write or wait; show them to count.
        world.channel.show_held_views();
        check(!world.timer.is_active(), "answer_link stops the timer");
        if (!ok) {
            check(failure_has_cause(world.flags), "a failed wait has a cause");
            return;
        }
        check(world.success_fits_cancel(), "no success after a cancel that was waited on");
        const QByteArray tail = world.port.consumed.right(3);
        const char kind = code == ctl::DLE ? kIrKindData : kIrKindControl;
        check(tail == QByteArray(1, kIrMark) + kind + code, "the awaited frame came");
        check(world.view.log.size() == logged + 1, "one trace line per frame");
    }
}

void run_receive_block(FuzzWorld& world) {
    for (int call = 0; call < 16; ++call) {
        qint32 block = -7;
        QByteArray payload;
        qint32 lf_count = -7;
        const qsizetype sent_before = world.port.written().size();
        const bool ok = receive_block(world.channel, block, payload, lf_count);
        world.channel.show_held_views();
        check(!world.timer.is_active(), "receive_block stops the timer");
        check(!world.view.receive_active(), "receive lamp idle after the call");
        if (!ok) {
            check(failure_has_cause(world.flags), "a failed block has a cause");
            return;
        }
        check(world.success_fits_cancel(), "no success after a cancel that was waited on");
        check(block >= -1 && block <= 65534, "block numbers as sent, the end as -1");
        check(payload.size() <= 65535, "a length of two bytes");
        check(lf_count == payload.count('\n'), "line feeds counted");
        const QByteArray sum = frame_checksum(payload).checksum;
        check(world.port.consumed.endsWith(payload + sum), "the payload is what the device sent");
        check(world.port.written().mid(sent_before).endsWith(wire_packets().ir_ack),
              "an accepted block is acknowledged");
        if (block == -1)
            return;
    }
}

void run_send_block(FuzzWorld& world, qint32 block) {
    const QByteArray payload("a block of application data\r\n");
    const bool ok = send_block(world.channel, block, payload);
    check(!world.timer.is_active(), "send_block stops the timer");
    if (!ok) {
        check(failure_has_cause(world.flags), "a failed send has a cause");
        return;
    }
    check(world.success_fits_cancel(), "no success after a cancel that was waited on");
    check(world.port.written().contains(ir_data_block(static_cast<quint16>(block), payload)),
          "an acknowledged block was sent");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in = split_input(data, size);
    FuzzWorld world(in);
    // The framed link waits without a limit of its own where the device is expected to speak;
    // when the stream is used up, the world reports a wait that could never end.
    try {
        switch (in.option % 7) {
        case 0:
            run_answer_link(world, ctl::ENQ);
            break;
        case 1:
            run_answer_link(world, ctl::ACK);
            break;
        case 2:
            run_answer_link(world, ctl::SYN);
            break;
        case 3:
            run_answer_link(world, ctl::DLE);
            break;
        case 4:
        case 5:
            run_receive_block(world);
            break;
        case 6:
            run_send_block(world, (in.option & 0x80) != 0 ? 1 : 2);
            break;
        }
    } catch (const testing::VirtualDeadlock&) {
        check(world.port.bytes_available() < 65536 + 16, "waiting only for bytes still to come");
    }
    return 0;
}
