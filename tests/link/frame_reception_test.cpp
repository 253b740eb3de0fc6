/*
 * Runs receive_frame against a virtual port and checks its result, its output arguments, the bytes
 * it writes back and the receive lamp. Input is delivered at once or at set times on the virtual
 * clock, and the call waits until the frame is whole, a cancel comes or a silence limit ends. A
 * good frame is answered with 06, while a failed one leaves the port unwritten.
 */
#include "link/frame_reception.h"
#include "link/frames.h"
#include "tests/support/virtual_world.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

using testing::hex;
using testing::VirtualWorld;

class FrameReceptionTest : public ::testing::Test {
protected:
    void SetUp() override { w.open_port(); }
    VirtualWorld w;
};

struct ReceptionCase {
    const char* what;
    const char* input;
    bool result;
    qint16 block;
    QByteArray payload;
    bool can_flag;
    const char* sent;
};

// The payload starts as "keep" so that a call which must not touch it shows.
TEST_F(FrameReceptionTest, ReadsChecksAndAcknowledgesAsTheStepsSay) {
    // A wrong sum fails with the number still 99 and the payload kept. A closing frame differs:
    // its number, payload and flag are set before the byte after it is checked, so they are filled
    // in even when 06 stands where EOT belongs and the call fails.
    const ReceptionCase table[] = {
        {"EOT alone", "04", true, kEndOfFrames, "keep", false, ""},
        {"good frame", "01 07 F8 03 00 44 4F 4B DE 00", true, 7, "DOK", false, "06"},
        {"complement not checked", "01 07 00 03 00 44 4F 4B DE 00", true, 7, "DOK", false, "06"},
        {"wrong sum", "01 07 F8 03 00 44 4F 4B DF 00", false, 99, "keep", false, ""},
        {"closing frame", "18 01 07 F8 03 00 44 4F 4B DE 00 04 05", true, 7, "DOK", true,
         "05 06 06"},
        {"closing frame without EOT", "18 01 07 F8 03 00 44 4F 4B DE 00 06", false, 7, "DOK", true,
         ""},
        {"wrong first byte", "15", false, 99, "keep", false, ""},
        {"empty payload", "01 02 FD 00 00 00 00", true, 2, "", false, "06"},
    };
    for (const auto& row : table) {
        // The rows share one world, so the previous row's writes must go first. For the same
        // reason the row checks below that no input is left for the next one.
        w.port.clear_written();
        w.port.deliver(hex(row.input));
        qint16 block = 99;
        QByteArray payload = "keep";
        bool can_flag = false;
        EXPECT_EQ(receive_frame(w.channel, block, payload, can_flag), row.result) << row.what;
        EXPECT_EQ(block, row.block) << row.what;
        EXPECT_EQ(payload, row.payload) << row.what;
        EXPECT_EQ(can_flag, row.can_flag) << row.what;
        EXPECT_EQ(w.port.written(), hex(row.sent)) << row.what;
        EXPECT_TRUE(w.port.pending_inbound().isEmpty()) << row.what;
        // After EOT the PC owes the device its ACK, so the lamp is shown with the next write.
        w.channel.show_held_views();
        ASSERT_FALSE(w.view.receive_lamp.isEmpty()) << row.what;
        EXPECT_FALSE(w.view.receive_active()) << row.what;
    }
}

TEST_F(FrameReceptionTest, TheReceiveLampIsActiveWhileTheFrameIsRead) {
    w.port.deliver(hex("01 01 FE 02 00"));
    w.port.deliver_in(100, hex("41 42 83 00"));
    bool lamp_seen_active = false;
    // The header comes at once and the payload 100 ms later, so the call has to pump while it
    // waits. The lamp is sampled there and latched, because it is idle again on return.
    w.pump.on_pump = [&] { lamp_seen_active = lamp_seen_active || w.view.receive_active(); };
    qint16 block = 0;
    QByteArray payload;
    bool can_flag = false;
    EXPECT_TRUE(receive_frame(w.channel, block, payload, can_flag));
    EXPECT_TRUE(lamp_seen_active);
    EXPECT_FALSE(w.view.receive_active());
    EXPECT_EQ(payload, "AB");
}

TEST_F(FrameReceptionTest, AFrameArrivingInPiecesIsReadWhole) {
    const QByteArray frame = numbered_frame(3, QByteArray(600, 'z'));
    // The frame is 607 bytes: seven pieces, the last one 7 bytes long at 600 ms, where mid() stops
    // at the frame's end.
    for (qsizetype at = 0; at < frame.size(); at += 100)
        w.port.deliver_in(at, frame.mid(at, 100));
    qint16 block = 0;
    QByteArray payload;
    bool can_flag = false;
    EXPECT_TRUE(receive_frame(w.channel, block, payload, can_flag));
    EXPECT_EQ(block, 3);
    EXPECT_EQ(payload, QByteArray(600, 'z'));
    EXPECT_EQ(w.port.written(), hex("06"));
}

TEST_F(FrameReceptionTest, TheHeaderIsAwaitedAsReadOnFromAndThePayloadAsAnswered) {
    // A byte every millisecond: each of the three waits blocks and tells the port what it needs.
    const QByteArray frame = numbered_frame(5, QByteArray(10, 'p'));
    for (qsizetype at = 0; at < frame.size(); ++at)
        w.port.deliver_in(at + 1, frame.mid(at, 1));
    qint16 block = 0;
    QByteArray payload;
    bool can_flag = false;
    ASSERT_TRUE(receive_frame(w.channel, block, payload, can_flag));
    EXPECT_EQ(payload, QByteArray(10, 'p'));
    // The start, the header of four, the payload with its sum; each wait's end forgets its own.
    EXPECT_EQ(w.port.expectations, (QList<qint64>{1, 0, 4, 0, 12, 0}));
    using K = ExpectedBytes;
    // The second, fourth and sixth entries go with the expectation of 0 that ends a wait. The
    // header is kContinued because reading goes on after it; the payload is kAnswered because the
    // PC's 06 follows.
    EXPECT_EQ(w.port.expectation_kinds,
              (QList<ExpectedBytes>{K::kFrameStart, K::kAnswered, K::kContinued, K::kAnswered,
                                    K::kAnswered, K::kAnswered}));
}

TEST_F(FrameReceptionTest, CancelDuringAFrameEndsItWithTheLampIdle) {
    // The header announces five payload bytes and one arrives, so the cancel at 2000 ms is what
    // ends the wait.
    w.port.deliver(hex("01 01 FE 05 00 41"));
    w.cancel_at(2000);
    qint16 block = 0;
    QByteArray payload;
    bool can_flag = false;
    EXPECT_FALSE(receive_frame(w.channel, block, payload, can_flag));
    EXPECT_EQ(w.scheduler.now_ms(), 2000);
    EXPECT_TRUE(w.port.written().isEmpty());
    EXPECT_FALSE(w.view.receive_active());
}

TEST_F(FrameReceptionTest, ASilenceLimitEndsAStalledFrame) {
    // No byte comes after time 0, so the limit runs out at exactly 10'000 ms.
    const SilenceLimit limit(w.channel, 10'000);
    w.port.deliver(hex("01 01 FE 05 00 41"));
    qint16 block = 0;
    QByteArray payload;
    bool can_flag = false;
    EXPECT_FALSE(receive_frame(w.channel, block, payload, can_flag));
    EXPECT_TRUE(w.flags.timed_out);
    EXPECT_EQ(w.scheduler.now_ms(), 10'000);
    EXPECT_FALSE(w.view.receive_active());
}

} // namespace
} // namespace korinte
