// receive_frame fed an arbitrary device stream, frame after frame: every read stays within the
// buffered bytes, an accepted frame carries a payload whose sum matches what the device sent,
// the PC answers only accepted frames, and the receive lamp is idle after every call.
#include "fuzz/fuzz_world.h"

#include "link/frame_reception.h"
#include "link/frames.h"

using namespace korinte;
using namespace korinte::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in = split_input(data, size);
    FuzzWorld world(in);
    const SilenceLimit limit(world.channel, 10'000);
    for (int call = 0; call < 64; ++call) {
        const QByteArray before = world.port.consumed;
        world.port.clear_written();
        qint16 block = 1234;
        QByteArray payload("untouched");
        bool can_flag = (in.option & 1) != 0 && call == 0;
        const bool was_can = can_flag;
        const bool ok = receive_frame(world.channel, block, payload, can_flag);
        check(!world.view.receive_active(), "receive lamp idle after the call");
        check(!was_can || can_flag, "the CAN flag is never cleared");
        const QByteArray taken = world.port.consumed.mid(before.size());
        const QByteArray sent = world.port.written();
        if (!ok) {
            check(sent.isEmpty(), "nothing is sent back on failure");
            if (!can_flag)
                check(block == 1234 && payload == "untouched", "a failed call leaves its results");
            break;
        }
        check(world.success_fits_cancel(), "no success after a cancel that was waited on");
        if (block == kEndOfFrames) {
            check(payload == "untouched", "the end mark leaves the payload unchanged");
            check(taken.endsWith(ctl::EOT), "the end mark is an EOT");
            check(sent.isEmpty(), "nothing is sent for the end mark");
            break;
        }
        check(block >= 0 && block <= 255, "a block number is one byte");
        const QByteArray sum = frame_checksum(payload).checksum;
        const QByteArray closing = can_flag ? QByteArray("\x04\x05", 2) : QByteArray();
        check(taken.endsWith(payload + sum + closing), "the payload is what the device sent");
        check(sent == (can_flag ? QByteArray("\x05\x06\x06", 3) : QByteArray("\x06", 1)),
              "an accepted frame is answered ACK, a closing one ENQ ACK ACK");
        if (can_flag)
            break;
    }
    return 0;
}
