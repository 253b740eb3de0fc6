/*
 * Exercises the framed link in both directions on a virtual clock: answer_link looks for one
 * awaited frame, receive_block takes a block from the device and send_block offers one. Receiving
 * runs ENQ in, SYN out, block in, ACK or NAK out; sending runs ENQ out, SYN in, block out, ACK in.
 * The device is played by ScriptedDevice, which expects given writes in order, or by react, which
 * computes a reply to each write. The shared flags can_received, timed_out, link_failed and
 * cancel_requested tell the failures apart, so the tests check which are set and which stay clear.
 */
#include "link/framed_link.h"
#include "link/frames.h"
#include "tests/support/virtual_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace korinte {
namespace {

using testing::hex;
using testing::ScriptedDevice;
using testing::VirtualWorld;

const WirePackets& ir() {
    return wire_packets();
}

// Compares whole writes: a frame sent in two parts, or joined to other bytes, is not counted.
int count_writes(const VirtualWorld& w, const QByteArray& bytes) {
    int n = 0;
    for (const auto& write : w.port.writes)
        n += write.bytes == bytes ? 1 : 0;
    return n;
}

class FramedLinkTest : public ::testing::Test {
protected:
    FramedLinkTest() { w.open_port(); }
    VirtualWorld w;
    // Refers into w, so w has to be declared before it.
    SerialChannel& ch = w.channel;
};

// --- answer_link -------------------------------------------------------------------------------

struct AnswerCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique and made of letters
    // and digits.
    const char* name;
    const char* stream;
    // The code byte awaited. DLE stands for the data header 96 81 10; ENQ, ACK and SYN come as 96
    // 82 and the code.
    char code;
    bool result;
    bool can_received;
};

class AnswerLinkStreams : public FramedLinkTest,
                          public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerLinkStreams, FindsOnlyTheAwaitedFrame) {
    const AnswerCase& c = GetParam();
    w.port.deliver(hex(c.stream));
    w.cancel_at(1000); // ends a search that, rightly, finds nothing
    EXPECT_EQ(answer_link(ch, c.code), c.result);
    EXPECT_EQ(w.flags.can_received, c.can_received);
    EXPECT_FALSE(w.timer.is_active());
    // A match must be made from the bytes already there, at time 0, and use up the whole stream.
    if (c.result) {
        EXPECT_EQ(w.scheduler.now_ms(), 0) << "found without waiting";
        EXPECT_TRUE(w.port.pending_inbound().isEmpty());
    } else {
        EXPECT_TRUE(w.view.log.isEmpty());
    }
}

// At least four zeros must stand before the mark 96, and a fifth does no harm. In 00 00 96 00 00
// 00 00 96 82 05 the first 96 follows only two zeros and is refused; the count starts over and the
// next four zeros make the frame valid. CAN ends a wait for ENQ, ACK or SYN and sets can_received,
// but is passed over while the data header is awaited.
INSTANTIATE_TEST_SUITE_P(
    Streams, AnswerLinkStreams,
    ::testing::Values(
        AnswerCase{"FourZeros", "00 00 00 00 96 82 05", ctl::ENQ, true, false},
        AnswerCase{"FiveZeros", "00 00 00 00 00 96 82 05", ctl::ENQ, true, false},
        AnswerCase{"OneZero", "00 96 82 05", ctl::ENQ, false, false},
        AnswerCase{"TwoZeros", "00 00 96 82 05", ctl::ENQ, false, false},
        AnswerCase{"ThreeZeros", "00 00 00 96 82 05", ctl::ENQ, false, false},
        AnswerCase{"ShortPreambleThenFrame", "00 00 00 96 82 05 00 00 00 00 00 96 82 05", ctl::ENQ,
                   true, false},
        AnswerCase{"SearchResumesAfterTheRefusedByte", "00 00 96 00 00 00 00 96 82 05", ctl::ENQ,
                   true, false},
        AnswerCase{"NakSkippedWhileAckAwaited", "00 00 00 00 00 96 82 15 00 00 00 00 00 96 82 06",
                   ctl::ACK, true, false},
        AnswerCase{"CanFailsEnq", "00 00 00 00 00 96 82 18", ctl::ENQ, false, true},
        AnswerCase{"CanFailsAck", "00 00 00 00 00 96 82 18", ctl::ACK, false, true},
        AnswerCase{"CanFailsSyn", "00 00 00 00 00 96 82 18", ctl::SYN, false, true},
        AnswerCase{"CanSkippedWhileHeaderAwaited", "00 00 00 00 00 96 82 18", ctl::DLE, false,
                   false},
        AnswerCase{"CanThenHeader", "00 00 00 00 00 96 82 18 00 00 00 00 00 96 81 10", ctl::DLE,
                   true, false},
        AnswerCase{"WrongKindByte", "00 00 00 00 00 96 81 05", ctl::ENQ, false, false},
        AnswerCase{"DataHeader", "00 00 00 00 00 96 81 10", ctl::DLE, true, false}),
    [](const ::testing::TestParamInfo<AnswerCase>& p) { return std::string(p.param.name); });

TEST_F(FramedLinkTest, AnswerLinkLogsWhatArrived) {
    const struct {
        char code;
        QByteArray frame;
        const char* trace;
    } cases[] = {{ctl::ENQ, ir().ir_enq, "ENQ received"},
                 {ctl::ACK, ir().ir_ack, "ACK received"},
                 {ctl::DLE, ir().ir_data_header, "DH received"},
                 {ctl::SYN, ir().ir_syn, "SYN received"}};
    for (const auto& c : cases) {
        w.view.log.clear();
        w.port.deliver(c.frame);
        EXPECT_TRUE(answer_link(ch, c.code));
        // The caller answers the frame next; the trace is held until then.
        EXPECT_TRUE(w.view.log.isEmpty());
        ch.show_held_views();
        EXPECT_EQ(w.view.log, QStringList{QString::fromLatin1(c.trace)});
    }
}

TEST_F(FramedLinkTest, AnswerLinkForOtherCodesReadsNothing) {
    w.port.deliver(ir().ir_nak);
    // NAK is not a code this call waits for: it returns true at once, without reading or starting
    // the timer, so true does not mean here that a NAK has arrived.
    EXPECT_TRUE(answer_link(ch, ctl::NAK));
    EXPECT_EQ(w.port.pending_inbound(), ir().ir_nak);
    EXPECT_TRUE(w.timer.started_intervals.isEmpty());
}

TEST_F(FramedLinkTest, SynWaitGivesUpAfterHalfASecond) {
    EXPECT_FALSE(answer_link(ch, ctl::SYN));
    EXPECT_EQ(w.scheduler.now_ms(), 500);
    EXPECT_TRUE(w.flags.timed_out);
    EXPECT_FALSE(w.flags.can_received);
}

TEST_F(FramedLinkTest, SynWaitGetsAFreshHalfSecondAfterThePreamble) {
    // The mark at 400 ms moves the limit from 500 to 900, so 82 16 at 850 is in time.
    w.port.deliver_in(400, hex("00 00 00 00 00 96"));
    w.port.deliver_in(850, hex("82 16"));
    EXPECT_TRUE(answer_link(ch, ctl::SYN));
    EXPECT_EQ(w.scheduler.now_ms(), 850);
    EXPECT_FALSE(w.timer.is_active());
}

// Only a preamble's mark, or a frame read whole, starts the half second again: noise, or zeros that
// never end in a mark, cannot keep the wait going, and a preamble that trickles in counts from its
// mark, not from its first zero.
TEST(SynWait, TheHalfSecondStartsAgainAtEachMarkAndEachFrameAndAtNothingElse) {
    struct Piece {
        qint64 at_ms;
        const char* bytes;
    };
    // In the third row the mark at 100 sets the limit to 600 and the kind byte at 450 moves it to
    // 950, so the SYN at 900 counts only because the other frame restarted the wait. In the fourth
    // the zeros at 100 leave the limit at 500, and the mark at 450 moves it to 950.
    const struct {
        const char* what;
        std::vector<Piece> pieces;
        bool answered;
        qint64 ends_at_ms;
    } table[] = {
        {"noise every 300 ms", {{300, "55"}, {600, "AA"}, {900, "55"}, {1200, "AA"}}, false, 500},
        {"zeros without a mark", {{300, "00 00"}, {600, "00 00"}, {900, "00"}}, false, 500},
        // Each frame read gets its own half second, one of another kind too.
        {"a frame of another kind whose kind byte comes late",
         {{100, "00 00 00 00 00 96"}, {450, "81"}, {900, "00 00 00 00 00 96 82 16"}},
         true,
         900},
        {"a preamble whose mark comes late",
         {{100, "00 00 00 00 00"}, {450, "96"}, {900, "82 16"}},
         true,
         900},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        // Each row has a world of its own, so its clock starts at 0 and ends_at_ms needs no
        // offset.
        VirtualWorld w;
        w.open_port();
        for (const Piece& piece : row.pieces)
            w.port.deliver_in(piece.at_ms, hex(piece.bytes));
        EXPECT_EQ(answer_link(w.channel, ctl::SYN), row.answered);
        EXPECT_EQ(w.scheduler.now_ms(), row.ends_at_ms);
        EXPECT_EQ(w.flags.timed_out, !row.answered);
    }
}

TEST_F(FramedLinkTest, SynArrivingAsTheLimitFiresCountsAndLeavesNoStaleTimeOut) {
    w.port.deliver_in(100, hex("00 00 00 00 00 96"));
    w.port.deliver_in(600, hex("82 16")); // the same moment the half second ends
    EXPECT_TRUE(answer_link(ch, ctl::SYN));
    // The mark at 100 ms sets the limit to 600, the moment the last bytes come. The data wins the
    // tie, and a timed_out left set would report a failed wait to whoever reads the flag next.
    EXPECT_FALSE(w.flags.timed_out);
}

TEST_F(FramedLinkTest, NonSynWaitsArmNoTimer) {
    // The ENQ wait has no limit of its own: a minute of silence passes and no timer is started.
    w.port.deliver_in(60'000, ir().ir_enq);
    EXPECT_TRUE(answer_link(ch, ctl::ENQ));
    EXPECT_EQ(w.scheduler.now_ms(), 60'000);
    EXPECT_TRUE(w.timer.started_intervals.isEmpty());
}

// --- receive_block -----------------------------------------------------------------------------

QByteArray bad_checksum(QByteArray block) {
    // Changes one bit of the last byte, so the number, the fixed bytes and the payload still match
    // and only the checksum fails. The block is taken by value, which leaves the caller's good
    // copy as it was; it must not be empty.
    block[block.size() - 1] = static_cast<char>(block[block.size() - 1] ^ 0x01);
    return block;
}

class ReceiveBlockTest : public FramedLinkTest {
protected:
    bool receive() { return receive_block(ch, block, payload, lf_count); }
    // The start values of the outputs differ from what the test blocks carry, so a failed call
    // that writes to them is noticed.
    qint32 block = 99;
    QByteArray payload = "unchanged";
    qint32 lf_count = 99;
};

TEST_F(ReceiveBlockTest, TakesOneBlockAndAcknowledgesIt) {
    ScriptedDevice device(w.port);
    w.port.deliver(ir().ir_enq);
    // Each expect names a write of the PC and the device's reply to it. The last one has no reply,
    // so finished() shows that the ACK went out.
    device.expect(ir().ir_syn, ir_data_block(7, "A\nB\n")).expect(ir().ir_ack);
    EXPECT_TRUE(receive());
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_EQ(block, 7);
    EXPECT_EQ(payload, "A\nB\n");
    EXPECT_EQ(lf_count, 2);
    EXPECT_EQ(w.view.log, (QStringList{"retry =  0", "ENQ received", "send SYN", "DH received"}));
    EXPECT_TRUE(w.view.receive_lamp.contains(true));
    EXPECT_FALSE(w.view.receive_active());
    EXPECT_FALSE(w.timer.is_active());
    // One timer covers what follows the data header; the waits for the ENQ and for the header
    // start none.
    EXPECT_EQ(w.timer.started_intervals, QList<int>{4000});
}

TEST_F(ReceiveBlockTest, EndBlockIsReportedAsMinusOne) {
    ScriptedDevice device(w.port);
    w.port.deliver(ir().ir_enq);
    device.expect(ir().ir_syn, ir_data_block(0xFFFF, "end")).expect(ir().ir_ack);
    EXPECT_TRUE(receive());
    // The number FF FF comes back as a signed 16-bit value, hence -1, while send_block is given
    // the same end block as kEndBlockNumber, 65535.
    EXPECT_EQ(block, -1);
    EXPECT_EQ(payload, "end");
}

TEST_F(ReceiveBlockTest, EmptyPayloadIsAccepted) {
    ScriptedDevice device(w.port);
    w.port.deliver(ir().ir_enq);
    device.expect(ir().ir_syn, ir_data_block(3, {})).expect(ir().ir_ack);
    EXPECT_TRUE(receive());
    EXPECT_EQ(block, 3);
    EXPECT_TRUE(payload.isEmpty());
    EXPECT_EQ(lf_count, 0);
}

TEST_F(ReceiveBlockTest, WrongFixedBytesFailTheLinkAndSendNothing) {
    QByteArray wrong = ir_data_block(1, "x");
    // Index 12 follows 8 header bytes and 2 number bytes and is the last of the fixed 01 40 FE.
    // Wrong fixed bytes fail the link at once, unlike a bad checksum, which gets a NAK and a
    // second attempt.
    wrong[12] = static_cast<char>(0xFF); // 01 40 FF
    ScriptedDevice device(w.port);
    w.port.deliver(ir().ir_enq);
    device.expect(ir().ir_syn, wrong);
    EXPECT_FALSE(receive());
    EXPECT_TRUE(w.flags.link_failed);
    EXPECT_EQ(w.port.written(), ir().ir_syn) << "no ACK or NAK after the block";
    EXPECT_FALSE(w.view.receive_active());
    EXPECT_EQ(block, 99);
}

TEST_F(ReceiveBlockTest, TwoBadChecksumsSendTwoNaksThenFail) {
    const QByteArray bad = bad_checksum(ir_data_block(1, "data"));
    ScriptedDevice device(w.port);
    w.port.deliver(ir().ir_enq);
    // After the first NAK the device begins again with ENQ and the PC answers with SYN as before.
    // The second NAK has no scripted reply because the call gives up there: two attempts, but
    // three retry lines, 0 to 2.
    device.expect(ir().ir_syn, bad)
        .expect(ir().ir_nak, ir().ir_enq)
        .expect(ir().ir_syn, bad)
        .expect(ir().ir_nak);
    EXPECT_FALSE(receive());
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_TRUE(w.flags.link_failed);
    EXPECT_EQ(count_writes(w, ir().ir_nak), 2);
    EXPECT_EQ(w.view.log.filter("retry = "),
              (QStringList{"retry =  0", "retry =  1", "retry =  2"}));
    EXPECT_FALSE(w.timer.is_active());
}

TEST_F(ReceiveBlockTest, ABadChecksumIsRepairedByTheSecondAttempt) {
    ScriptedDevice device(w.port);
    w.port.deliver(ir().ir_enq);
    device.expect(ir().ir_syn, bad_checksum(ir_data_block(2, "data")))
        .expect(ir().ir_nak, ir().ir_enq)
        .expect(ir().ir_syn, ir_data_block(2, "data"))
        .expect(ir().ir_ack);
    EXPECT_TRUE(receive());
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_FALSE(w.flags.link_failed);
    EXPECT_EQ(payload, "data");
}

TEST_F(ReceiveBlockTest, TheRestOfTheBlockMustComeWithinFourSeconds) {
    const QByteArray whole = ir_data_block(1, "slow");
    ScriptedDevice device(w.port);
    w.port.deliver(ir().ir_enq);
    // The header arrives with the first 12 bytes at 100 ms, so the four seconds end at 4100 and
    // the rest at 5000 is too late. This sets timed_out but not link_failed, and no NAK is sent.
    device.expect(ir().ir_syn, whole.left(12), 100);
    w.port.deliver_in(5000, whole.mid(12));
    EXPECT_FALSE(receive());
    EXPECT_EQ(w.scheduler.now_ms(), 4100);
    EXPECT_TRUE(w.flags.timed_out);
    EXPECT_FALSE(w.flags.link_failed);
    EXPECT_EQ(w.port.written(), ir().ir_syn);
    EXPECT_FALSE(w.view.receive_active());
}

TEST_F(ReceiveBlockTest, ABlockCompletedAsTheLimitFiresLeavesNoStaleTimeOut) {
    const QByteArray whole = ir_data_block(1, "late");
    ScriptedDevice device(w.port);
    w.port.deliver(ir().ir_enq);
    // Only the 8 header bytes come at 100 ms, so the limit ends at 100 + 4000 = 4100, together
    // with the rest of the block.
    device.expect(ir().ir_syn, whole.left(8), 100);
    w.port.deliver_in(4100, whole.mid(8)); // the moment the 4-second limit ends
    EXPECT_TRUE(receive());
    EXPECT_EQ(payload, "late");
    EXPECT_FALSE(w.flags.timed_out);
}

TEST_F(ReceiveBlockTest, CancelWhileWaitingForTheDevice) {
    // The wait for the device's ENQ starts no limit of its own, so the cancel has to end it.
    // Nothing is written, as the PC's first answer is the SYN after that ENQ.
    w.cancel_at(30'000);
    EXPECT_FALSE(receive());
    EXPECT_TRUE(w.flags.cancel_requested);
    EXPECT_FALSE(w.flags.link_failed);
    EXPECT_TRUE(w.port.written().isEmpty());
}

// --- send_block --------------------------------------------------------------------------------

// A device that answers the PC's enquiries and blocks through a callback.
void react(VirtualWorld& w, std::function<QByteArray(const QByteArray&)> answer) {
    // The reply is delivered during the write itself, so it costs no virtual time, and an empty
    // reply means silence. The world is held by reference and must outlive the callback; answer is
    // copied because the parameter is gone once react returns.
    w.port.on_write = [&w, answer](const QByteArray& bytes) { w.port.deliver(answer(bytes)); };
}

TEST_F(FramedLinkTest, SendBlockOffersTheBlockAndGetsItAcknowledged) {
    ScriptedDevice device(w.port);
    device.expect(ir().ir_enq, ir().ir_syn).expect(ir_data_block(1, "abc"), ir().ir_ack);
    EXPECT_TRUE(send_block(ch, 1, "abc"));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    // The ACK's trace is held until the next enquiry or the end of the transfer.
    EXPECT_EQ(w.view.log, (QStringList{" 1", "send enq", "SYN received"}));
    ch.show_held_views();
    EXPECT_EQ(w.view.log, (QStringList{" 1", "send enq", "SYN received", "ACK received"}));
    EXPECT_EQ(w.view.block_no, " 1");
    EXPECT_FALSE(w.timer.is_active());
}

TEST_F(FramedLinkTest, EmptyEndBlockIsSeventeenBytes) {
    ScriptedDevice device(w.port);
    device.expect(ir().ir_enq, ir().ir_syn)
        .expect(hex("00 00 00 00 00 96 81 10 FF FF 01 40 FE 00 00 00 00"), ir().ir_ack);
    EXPECT_TRUE(send_block(ch, kEndBlockNumber, {}));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    ASSERT_EQ(w.port.writes.size(), 2);
    EXPECT_EQ(w.port.writes[1].bytes.size(), 17) << "the data block goes out in one write";
    EXPECT_EQ(w.view.block_no, " 65535");
}

struct EnquiryLimit {
    qint32 block;
    int enquiries;
};

class SendBlockLimits : public FramedLinkTest,
                        public ::testing::WithParamInterface<EnquiryLimit> {};

TEST_P(SendBlockLimits, GivesUpAfterItsEnquiriesInVirtualTime) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(send_block(ch, GetParam().block, "payload"));
    const auto real = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(count_writes(w, ir().ir_enq), GetParam().enquiries);
    EXPECT_EQ(w.port.writes.size(), GetParam().enquiries) << "nothing but enquiries";
    // An unanswered enquiry costs 500 ms. Block 1 gets 720 of them, 360,000 ms or six minutes;
    // block 2 and the end block get 20, which is ten seconds.
    EXPECT_EQ(w.scheduler.now_ms(), GetParam().enquiries * 500LL);
    EXPECT_TRUE(w.flags.link_failed);
    EXPECT_FALSE(w.timer.is_active());
    // Staying under five real seconds shows that the six minutes pass on the virtual clock only.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(real).count(), 5000);
}

INSTANTIATE_TEST_SUITE_P(FirstAndLater, SendBlockLimits,
                         ::testing::Values(EnquiryLimit{1, 720}, EnquiryLimit{2, 20},
                                           EnquiryLimit{kEndBlockNumber, 20}));

TEST_F(FramedLinkTest, CanInPlaceOfSynEndsAtOnce) {
    react(w, [](const QByteArray&) { return ir().ir_can; });
    EXPECT_FALSE(send_block(ch, 1, "x"));
    EXPECT_TRUE(w.flags.can_received);
    EXPECT_FALSE(w.flags.link_failed);
    // A CAN in answer to the enquiry is final, whereas a CAN in answer to the block allows one
    // more offer.
    EXPECT_EQ(w.port.writes.size(), 1);
}

TEST_F(FramedLinkTest, TwoFailedAcknowledgementsFailTheLink) {
    react(w,
          [](const QByteArray& bytes) { return bytes == ir().ir_enq ? ir().ir_syn : ir().ir_can; });
    EXPECT_FALSE(send_block(ch, 2, "x"));
    EXPECT_TRUE(w.flags.link_failed);
    EXPECT_EQ(count_writes(w, ir().ir_enq), 2);
    EXPECT_EQ(count_writes(w, ir_data_block(2, "x")), 2);
}

TEST_F(FramedLinkTest, OneFailedAcknowledgementOffersTheBlockAgain) {
    int blocks = 0;
    react(w, [&blocks](const QByteArray& bytes) {
        if (bytes == ir().ir_enq)
            return ir().ir_syn;
        // The first offer is refused and the second accepted. Unless the flag from the first CAN
        // is cleared in between, a successful send would still report a CAN.
        return ++blocks == 1 ? ir().ir_can : ir().ir_ack;
    });
    EXPECT_TRUE(send_block(ch, 3, "x"));
    EXPECT_EQ(blocks, 2);
    EXPECT_FALSE(w.flags.can_received) << "cleared before the second enquiry";
    EXPECT_FALSE(w.flags.link_failed);
}

TEST_F(FramedLinkTest, AFailedAcknowledgementShortensTheFirstBlocksPatience) {
    // The device answers the 31st enquiry, refuses the block, then falls silent: the count of
    // unanswered enquiries (30) already passes the new limit of 20, so the next one ends it.
    int enquiries = 0;
    react(w, [&enquiries](const QByteArray& bytes) {
        if (bytes == ir().ir_enq)
            return ++enquiries == 31 ? ir().ir_syn : QByteArray();
        return ir().ir_can;
    });
    EXPECT_FALSE(send_block(ch, 1, "x"));
    EXPECT_EQ(enquiries, 32);
    EXPECT_TRUE(w.flags.link_failed);
}

TEST_F(FramedLinkTest, AfterAFailedAckOnTheFirstEnquiryTwentyMoreFollow) {
    int enquiries = 0;
    react(w, [&enquiries](const QByteArray& bytes) {
        if (bytes == ir().ir_enq)
            return ++enquiries == 1 ? ir().ir_syn : QByteArray();
        return ir().ir_can;
    });
    EXPECT_FALSE(send_block(ch, 1, "x"));
    // One answered enquiry and 20 unanswered ones: the answered one is not counted against the
    // limit.
    EXPECT_EQ(enquiries, 21);
    EXPECT_TRUE(w.flags.link_failed);
}

TEST_F(FramedLinkTest, CancelStopsAtTheNextEnquiry) {
    w.cancel_at(1200);
    EXPECT_FALSE(send_block(ch, 2, "x"));
    // Enquiries go out at 0, 500 and 1000 ms. The cancel at 1200 falls into the third wait, so the
    // one due at 1500 is not sent.
    EXPECT_EQ(count_writes(w, ir().ir_enq), 3);
    EXPECT_TRUE(w.flags.cancel_requested);
    EXPECT_FALSE(w.flags.link_failed);
    EXPECT_FALSE(w.timer.is_active());
}

TEST_F(FramedLinkTest, CancelWhileTheAckIsAwaited) {
    react(w, [](const QByteArray& bytes) {
        return bytes == ir().ir_enq ? ir().ir_syn : QByteArray();
    });
    w.cancel_at(3000);
    EXPECT_FALSE(send_block(ch, 2, "x"));
    EXPECT_EQ(count_writes(w, ir().ir_enq), 1);
    EXPECT_TRUE(w.flags.cancel_requested);
    EXPECT_FALSE(w.flags.link_failed);
}

TEST_F(FramedLinkTest, ACanInPlaceOfTheDevicesEnqEndsTheReceive) {
    w.port.deliver(ir().ir_can);
    qint32 block = 7;
    QByteArray payload = "kept";
    qint32 lf = 0;
    EXPECT_FALSE(receive_block(ch, block, payload, lf));
    EXPECT_TRUE(w.flags.can_received);
    // The CAN arrives before any block, so the outputs keep the values the caller gave them.
    EXPECT_EQ(block, 7);
    EXPECT_EQ(payload, "kept");
    EXPECT_TRUE(w.port.written().isEmpty());
    EXPECT_FALSE(w.view.receive_active());
}

// The device that refuses a block with NAK waits for a new enquiry: the NAK ends the ACK wait at
// once as a failed ACK.
TEST_F(FramedLinkTest, ANakEndsTheAckWaitAndTheBlockIsOfferedAgainAtOnce) {
    int blocks = 0;
    react(w, [&blocks](const QByteArray& bytes) {
        if (bytes == ir().ir_enq)
            return ir().ir_syn;
        // The data header tells a block from an enquiry, so blocks counts offers only. The clock
        // stays at 0 because the NAK ends the wait itself instead of leaving it to the silence
        // limit.
        if (bytes.startsWith(ir().ir_data_header))
            return ++blocks == 1 ? ir().ir_nak : ir().ir_ack;
        return QByteArray();
    });
    EXPECT_TRUE(send_block(ch, 2, "x"));
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(count_writes(w, ir().ir_enq), 2);
    EXPECT_EQ(w.scheduler.now_ms(), 0);
    EXPECT_FALSE(w.flags.timed_out);
    EXPECT_FALSE(w.flags.link_failed);
}

TEST_F(FramedLinkTest, TwoNaksFailTheLink) {
    react(w,
          [](const QByteArray& bytes) { return bytes == ir().ir_enq ? ir().ir_syn : ir().ir_nak; });
    EXPECT_FALSE(send_block(ch, 2, "x"));
    EXPECT_TRUE(w.flags.link_failed);
    EXPECT_EQ(count_writes(w, ir_data_block(2, "x")), 2);
    EXPECT_EQ(w.scheduler.now_ms(), 0);
}

// A slow device's ACK is the block's own however late it comes within the silence limit, and it
// leaves no time-out behind.
TEST_F(FramedLinkTest, ALateAckIsTakenForTheBlockAndLeavesNoStaleTimeOut) {
    for (const qint64 delay : {qint64{4000}, qint64{4001}, qint64{kDeviceSilenceLimitMs - 1}}) {
        VirtualWorld world;
        world.open_port();
        react(world, [&world, delay](const QByteArray& bytes) {
            if (bytes == ir().ir_enq)
                return ir().ir_syn;
            // The ACK is scheduled for later and an empty reply returned, so nothing arrives at
            // once. SYN came without delay and the block left at time 0, which makes the ACK's
            // arrival time equal to delay.
            world.port.deliver_in(delay, ir().ir_ack);
            return QByteArray();
        });
        EXPECT_TRUE(send_block(world.channel, 2, "x")) << delay;
        EXPECT_EQ(count_writes(world, ir_data_block(2, "x")), 1) << delay;
        EXPECT_EQ(world.scheduler.now_ms(), delay);
        EXPECT_FALSE(world.flags.timed_out) << delay;
        EXPECT_FALSE(world.timer.is_active()) << delay;
    }
}

TEST_F(FramedLinkTest, ADeviceThatNeverAcknowledgesFailsTheLinkAfterTwoSilenceLimits) {
    react(w, [](const QByteArray& bytes) {
        return bytes == ir().ir_enq ? ir().ir_syn : QByteArray();
    });
    EXPECT_FALSE(send_block(ch, 2, "x"));
    EXPECT_EQ(count_writes(w, ir().ir_enq), 2);
    // One silence limit for each of the two offers; the enquiries add nothing because SYN comes
    // back at once.
    EXPECT_EQ(w.scheduler.now_ms(), 2 * kDeviceSilenceLimitMs);
    EXPECT_TRUE(w.flags.link_failed);
    EXPECT_FALSE(w.timer.is_active());
    EXPECT_EQ(ch.silence_limit_ms(), 0) << "the limit holds for the ACK wait only";
}

// At 9600 bit/s with odd parity a full block (529 bytes) is 606 ms on the line; the silence
// limit of the ACK wait starts after its last byte.
TEST_F(FramedLinkTest, TheAckWaitCountsFromTheBlocksLastByteOnTheLine) {
    VirtualWorld world;
    // The fixture has already opened the port of w, so this test takes its own world and sets it
    // up before opening.
    world.settings.TYPE = 1;
    world.open_port();
    world.port.line_time = true;
    react(world, [](const QByteArray& bytes) {
        return bytes == ir().ir_enq ? ir().ir_syn : QByteArray();
    });
    const QByteArray payload(512, 'p');
    const QByteArray block = ir_data_block(2, payload);
    ASSERT_EQ(block.size(), 529);
    EXPECT_FALSE(send_block(world.channel, 2, payload));
    QList<qint64> block_writes, enquiry_writes;
    // Sorts by content: a write that is not the block lands in enquiry_writes, where the size
    // check below would notice an extra one.
    for (const auto& write : world.port.writes)
        (write.bytes == block ? block_writes : enquiry_writes).append(write.at_ms);
    ASSERT_EQ(block_writes.size(), 2);
    ASSERT_EQ(enquiry_writes.size(), 2);
    // A byte takes 11 bits on the line: start, eight data bits, parity and stop. 529 * 11 * 1000 /
    // 9600 is about 606 ms.
    const double wire_ms = 529.0 * 11 * 1000 / 9600;
    // Measured from the first offer of the block to the second enquiry, so it holds the block's
    // time on the line and one full silence limit. A limit counted from the start of the write
    // would come out some 606 ms short.
    const qint64 gap = enquiry_writes[1] - block_writes[0];
    EXPECT_GE(static_cast<double>(gap), wire_ms + kDeviceSilenceLimitMs);
    EXPECT_LE(static_cast<double>(gap), wire_ms + kDeviceSilenceLimitMs + 2);
}

} // namespace
} // namespace korinte
