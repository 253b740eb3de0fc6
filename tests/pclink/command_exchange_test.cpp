/*
 * Checks how a command packet is sent over the line and its answer taken, along with two smaller
 * steps: taking the line back and sending a numbered data block. The device's bytes are set up
 * first, as a script or by hand; then the call is made and the bytes written, the answer and the
 * recorded failure are compared. Time is simulated, so pauses and limits can be compared to the
 * exact millisecond. Loops over cases clear the written bytes or build a new world for each case,
 * as the port keeps its record between calls.
 */
#include "pclink/command_exchange.h"
#include "tests/pclink/pclink_script.h"
#include "tests/pclink/recording_pclink_view.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

using namespace testing;

class CommandExchangeTest : public ::testing::Test {
protected:
    void SetUp() override { w.open_port(); }
    VirtualWorld w;
    ScriptedDevice device{w.port};
    RecordingPcLinkView bench;
    const QByteArray& cfv = wire_packets().cfv;
    const QByteArray refused = hex("18") + device_frame(1, "ANG") + kEot + kEnq;
    // An accepted exchange closes with 06 06, for the answer frame and for the device's EOT. After
    // a CAN the PC sends an ENQ ahead of these two.
    const QByteArray closing_answer = hex("05 06 06");

    // Times at which the PC wrote the packet.
    QList<qint64> packet_times() const {
        QList<qint64> times;
        // Only a write equal to the whole packet counts; a packet written in pieces would be
        // missed.
        for (const auto& write : w.port.writes)
            if (write.bytes == cfv)
                times.append(write.at_ms);
        return times;
    }
};

TEST_F(CommandExchangeTest, AnAcceptedCommandRunsTheWholeExchange) {
    script_accepted_command(device, cfv);
    QByteArray answer;
    EXPECT_TRUE(send_command(w.channel, bench, cfv, answer));
    EXPECT_EQ(answer, "DOK");
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
    // EOT and ENQ hand the line over, one ACK takes the answer, and the other acknowledges the EOT
    // with which the device gives the line back.
    EXPECT_EQ(w.port.written(), cfv + hex("04 05 06 06"));
}

TEST_F(CommandExchangeTest, TwoCanMarkedRefusalsSendThePacketTwiceWithAPause) {
    script_frame_and_hand_over(device, cfv, refused);
    device.expect(closing_answer);
    script_frame_and_hand_over(device, cfv, refused);
    device.expect(closing_answer);
    QByteArray answer;
    EXPECT_FALSE(send_command(w.channel, bench, cfv, answer));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
    // The view is given the refusal with _ret added, while the caller gets the bare code.
    EXPECT_EQ(bench.response, "ANG_ret");
    EXPECT_EQ(answer, "ANG");
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kRefused);
    const QList<qint64> times = packet_times();
    ASSERT_EQ(times.size(), 2);
    EXPECT_EQ(times[1] - times[0], 3000);
    EXPECT_EQ(w.scheduler.now_ms(), 3000); // no pause after the second refusal
}

TEST_F(CommandExchangeTest, AcceptanceOnTheSecondAttemptPausesOnce) {
    script_frame_and_hand_over(device, cfv, refused);
    device.expect(closing_answer);
    script_accepted_command(device, cfv);
    QByteArray answer;
    EXPECT_TRUE(send_command(w.channel, bench, cfv, answer));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_EQ(answer, "DOK");
    EXPECT_EQ(bench.responses, QStringList{"ANG_ret"});
    EXPECT_EQ(packet_times(), (QList<qint64>{0, 3000}));
}

TEST_F(CommandExchangeTest, AnswersThatEndTheCallAtOnce) {
    struct Row {
        const char* what;
        QByteArray answer;
    } const table[] = {{"ANG without CAN", "ANG"}, {"dok in lower case", "dok"}, {"other", "AFV"}};
    for (const auto& row : table) {
        w.port.clear_written();
        ScriptedDevice one(w.port);
        script_frame_and_hand_over(one, cfv, device_frame(1, row.answer));
        one.expect(kAck); // receive_frame acknowledges; nothing follows
        QByteArray answer;
        EXPECT_FALSE(send_command(w.channel, bench, cfv, answer)) << row.what;
        EXPECT_TRUE(one.finished()) << row.what;
        EXPECT_TRUE(one.error.isEmpty()) << row.what << one.error.toStdString();
        EXPECT_EQ(answer, row.answer) << row.what;
        // One ACK and not two: the device sent no EOT after the frame, so there is no line to take
        // back.
        EXPECT_EQ(w.port.written(), cfv + hex("04 05 06")) << row.what;
    }
    EXPECT_TRUE(bench.responses.isEmpty());
}

// Only a refusal goes again: any other answer the device closed with CAN ends the command at
// once, refused, with no pause and no second packet.
TEST_F(CommandExchangeTest, ACanMarkedAnswerOtherThanARefusalIsNotSentAgain) {
    for (const QByteArray& code : {QByteArray("DER"), QByteArray("AFV")}) {
        // A new world for each code starts the clock at 0, so the time check at the end proves
        // that no pause was made.
        VirtualWorld world;
        world.open_port();
        ScriptedDevice one(world.port);
        RecordingPcLinkView shown;
        script_frame_and_hand_over(one, cfv, hex("18") + device_frame(1, code) + kEot + kEnq);
        one.expect(closing_answer);
        QByteArray answer;
        EXPECT_FALSE(send_command(world.channel, shown, cfv, answer)) << code.constData();
        EXPECT_TRUE(one.finished()) << code.constData();
        EXPECT_EQ(world.port.written(), cfv + hex("04 05") + closing_answer) << code.constData();
        EXPECT_EQ(world.channel.failure().cause, FailureCause::kRefused) << code.constData();
        EXPECT_TRUE(shown.responses.isEmpty()) << code.constData();
        EXPECT_EQ(world.scheduler.now_ms(), 0) << code.constData();
    }
}

// The packet goes once more after a wrong byte in place of its ACK; a second one ends it.
TEST_F(CommandExchangeTest, AnotherByteThanAckAfterThePacketTwiceEndsIt) {
    device.expect(cfv, hex("41")).expect(cfv, hex("41"));
    // Filled beforehand to show that the caller's value is left alone when no answer was received.
    QByteArray answer = "caller";
    EXPECT_FALSE(send_command(w.channel, bench, cfv, answer));
    // No EOT or ENQ follows either packet: the line is not handed over until the packet has its
    // ACK.
    EXPECT_EQ(w.port.written(), cfv + cfv);
    EXPECT_EQ(answer, "caller");
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kRefused);
}

// A command stopped while the device held back its ACK leaves that ACK to come late: the next
// packet takes it for its own, and the device's ACK of the hand-over then stands where the
// answer should. What the device sends then is dropped, and the packet goes once more.
TEST_F(CommandExchangeTest, AStrayAckInPlaceOfTheAnswerSendsThePacketOnceMore) {
    // The DOK behind the stray ACK must be discarded with it; left in the input, it would stand
    // where the ACK of the second packet is expected.
    device.expect(cfv, kAck).expect(kEot, kAck).expect(kEnq, kAck + device_frame(1, "DOK"));
    script_accepted_command(device, cfv);
    QByteArray answer;
    EXPECT_TRUE(send_command(w.channel, bench, cfv, answer));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
    EXPECT_EQ(answer, "DOK");
    // The dropped answer is not acknowledged; the second exchange runs whole.
    EXPECT_EQ(w.port.written(), cfv + hex("04 05") + cfv + hex("04 05 06 06"));
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kNone);
}

TEST_F(CommandExchangeTest, AStrayAckInPlaceOfTheAnswerTwiceEndsIt) {
    for (int i = 0; i < 2; ++i)
        device.expect(cfv, kAck).expect(kEot, kAck).expect(kEnq, kAck);
    QByteArray answer = "caller";
    EXPECT_FALSE(send_command(w.channel, bench, cfv, answer));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_EQ(w.port.written(), cfv + hex("04 05") + cfv + hex("04 05"));
    EXPECT_EQ(answer, "caller");
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kRefused);
}

// Any other wrong start (noise, a NAK) or a wrong sum is no late ACK: the command ends at once.
TEST_F(CommandExchangeTest, AnotherBadAnswerEndsItWithoutARepeat) {
    QByteArray bad_sum = device_frame(1, "DOK");
    // Flipping one bit of the last byte spoils the sum and leaves the start and the length as they
    // were.
    bad_sum[bad_sum.size() - 1] = static_cast<char>(bad_sum.back() ^ 0x01);
    for (const QByteArray& bad : {hex("15"), hex("7F FF 00"), bad_sum}) {
        VirtualWorld world;
        world.open_port();
        ScriptedDevice one(world.port);
        one.expect(cfv, kAck).expect(kEot, kAck).expect(kEnq, bad);
        QByteArray answer;
        EXPECT_FALSE(send_command(world.channel, bench, cfv, answer)) << bad.toHex().constData();
        // A bad frame gets no ACK, unlike a well-formed answer that is merely not DOK, after which
        // a 06 is written.
        EXPECT_EQ(world.port.written(), cfv + hex("04 05")) << bad.toHex().constData();
        EXPECT_EQ(world.channel.failure().cause, FailureCause::kRefused);
    }
}

TEST_F(CommandExchangeTest, ASilentDeviceEndsTheCommandAfterTheLimit) {
    device.expect(cfv, kAck).expect(kEot, kAck); // and then nothing
    QByteArray answer;
    EXPECT_FALSE(send_command(w.channel, bench, cfv, answer));
    EXPECT_TRUE(w.flags.timed_out);
    // The scripted replies take no time, so the whole elapsed time is one limit.
    EXPECT_EQ(w.scheduler.now_ms(), kPcLinkSilenceLimitMs);
    EXPECT_EQ(w.channel.silence_limit_ms(), 0); // the limit applies only inside the exchange
}

TEST_F(CommandExchangeTest, AnAnswerThatKeepsTrickingInIsNotCutOff) {
    // The 20 extra bytes lengthen the trickle; the answer is still accepted, so what follows DOK
    // does not count against it.
    const QByteArray frame = device_frame(1, "DOK" + QByteArray(20, 'x'));
    // Four bytes come at once; byte 4 then arrives at 8000 ms, byte 5 at 16000, and the last after
    // more than 150000. The wait is measured from the last byte and not over the whole answer.
    device.expect(cfv, kAck).expect(kEot, kAck).expect(kEnq, frame.left(4));
    // The rest comes slowly, each piece within the limit of the one before.
    for (int i = 4; i < frame.size(); ++i)
        w.port.deliver_in((i - 3) * 8000LL, frame.mid(i, 1));
    script_give_line_back(device);
    QByteArray answer;
    EXPECT_TRUE(send_command(w.channel, bench, cfv, answer));
    EXPECT_FALSE(w.flags.timed_out);
}

// Only the EOT is acknowledged: 04 05 gives one 06. A wrong first byte ends it with nothing sent;
// a wrong second byte ends it when the 06 is already out.
TEST_F(CommandExchangeTest, TakeBackLineNeedsEotThenEnq) {
    struct Row {
        const char* input;
        bool result;
        const char* sent;
    } const table[] = {{"04 05", true, "06"}, {"06", false, ""}, {"04 06", false, "06"}};
    for (const auto& row : table) {
        w.port.clear_written();
        w.port.deliver(hex(row.input));
        EXPECT_EQ(take_back_line(w.channel), row.result) << row.input;
        EXPECT_EQ(w.port.written(), hex(row.sent)) << row.input;
    }
}

class SendDataBlockTest : public ::testing::Test {
protected:
    void SetUp() override { w.open_port(); }
    VirtualWorld w;
};

// The header is 01, the low byte of the counter, and 255 less that byte: 257 gives 01 and FE,
// 65535 gives FF and 00. The data travels in a frame behind RFD.
TEST_F(SendDataBlockTest, TheCounterGoesOnTheWireModulo256WithItsComplement) {
    struct Row {
        quint16 n;
        const char* header;
    } const table[] = {{1, "01 01 FE"},   {2, "01 02 FD"},   {255, "01 FF 00"},
                       {256, "01 00 FF"}, {257, "01 01 FE"}, {65535, "01 FF 00"}};
    for (const auto& row : table) {
        w.port.clear_written();
        w.port.deliver(hex("06"));
        EXPECT_TRUE(send_data_block(w.channel, row.n, "x")) << row.n;
        EXPECT_EQ(w.port.written(), hex(row.header) + build_frame("RFDx")) << row.n;
    }
}

TEST_F(SendDataBlockTest, AnotherByteThanAckIsAFailure) {
    w.port.deliver(hex("15"));
    EXPECT_FALSE(send_data_block(w.channel, 2, "data"));
    // The wrong byte is consumed, so it cannot be mistaken for the reply to a later send.
    EXPECT_TRUE(w.port.pending_inbound().isEmpty());
}

TEST_F(SendDataBlockTest, CancelWhileWaitingForTheAckIsAFailure) {
    w.cancel_at(500);
    // No ACK is ever delivered, so the cancel has to end the wait, and it does so at 500 ms
    // exactly.
    EXPECT_FALSE(send_data_block(w.channel, 2, "data"));
    EXPECT_EQ(w.scheduler.now_ms(), 500);
}

} // namespace
} // namespace korinte
