// A wait for an infrared control frame on a real pseudo-terminal: the frame comes a byte at a time
// at 9600 bit/s, and the wait wakes for the frame, not for each of its bytes.

#include "link/framed_link.h"
#include "link/frames.h"
#include "link/link_flags.h"
#include "link/serial_channel.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_serial_port.h"
#include "platform/system_clock.h"
#include "tests/platform/pty_port_fixture.h"
#include "tests/support/virtual_world.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace korinte {
namespace {

using namespace std::chrono_literals;
using testing::CountingPump;
using testing::DosDevices;
using testing::PtyPair;

class FramedWakes : public testing::CountingPtyPortTest {};

TEST_F(FramedWakes, AControlFrameAtTheLinesPaceWakesTheWaitAboutTwiceNotOncePerByte) {
    ASSERT_TRUE(port.open(1, {9600, Parity::Odd, FlowControl::None}).ok());
    SystemClock clock;
    QtOneShotTimer tim_out;
    LinkFlags flags;
    Settings settings;
    testing::RecordingLinkView view;
    testing::RecordingDialogs dialogs;
    SerialChannel channel(LinkContext{port, pump, clock, tim_out, flags, settings, view, dialogs});

    const QByteArray frame = wire_packets().ir_syn;
    ASSERT_GE(frame.size(), 8);
    // 9600 8O1: 1.15 ms a byte.
    std::thread device([this, frame] {
        auto next = std::chrono::steady_clock::now() + 10ms;
        for (char byte : frame) {
            std::this_thread::sleep_until(next);
            pty.write_master(QByteArray(1, byte));
            next += 1146us;
        }
    });
    pump.wakes = 0;
    const bool got = answer_link(channel, ctl::SYN);
    device.join();
    EXPECT_TRUE(got);
    // Once the frame can be whole, and perhaps once more if a busy machine delays its bytes.
    EXPECT_LE(pump.wakes, 4) << "one wake per byte is " << frame.size();
    EXPECT_EQ(port.bytes_available(), 0);
}

} // namespace
} // namespace korinte
