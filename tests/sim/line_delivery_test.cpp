#include "sim/program/line_delivery.h"

#include <gtest/gtest.h>

namespace korinte::sim {
namespace {

constexpr double k19200 = 1e7 / 19200; // 10 bits a byte: 520.8 us
constexpr double k115200 = 1e7 / 115200;

struct Piece {
    qint64 at_us;
    qsizetype bytes;
};

// Plays the host: the bytes cross the line one at a time at the line's pace, and the receiver's
// own time-outs are served when they are due, as the host's timer serves them.
QList<Piece> deliver(Delivery how, double byte_us, int bytes) {
    LineDelivery delivery(how);
    delivery.set_byte_us(byte_us);
    QList<Piece> pieces;
    const auto note = [&pieces](const QList<QByteArray>& handed, qint64 at_us) {
        for (const QByteArray& piece : handed)
            pieces.append({at_us, piece.size()});
    };
    for (int i = 1; i <= bytes; ++i) {
        const auto crossed = static_cast<qint64>(i * byte_us);
        while (delivery.due_us() && *delivery.due_us() <= crossed)
            note(delivery.take_due(*delivery.due_us()), *delivery.due_us());
        note(delivery.push(QByteArray(1, 'x'), crossed), crossed);
    }
    while (const auto due = delivery.due_us())
        note(delivery.take_due(*due), *due);
    return pieces;
}

qsizetype total(const QList<Piece>& pieces) {
    qsizetype sum = 0;
    for (const Piece& p : pieces)
        sum += p.bytes;
    return sum;
}

TEST(LineDeliveryTest, NamesReadBackAndAnUnknownNameIsRefused) {
    for (const Delivery d : all_deliveries())
        EXPECT_EQ(delivery_from_name(delivery_name(d)), d);
    EXPECT_FALSE(delivery_from_name(QStringLiteral("fifo16")));
}

TEST(LineDeliveryTest, ByteAtATimeHandsOnEveryByteAloneEvenWhenSeveralHaveCrossed) {
    LineDelivery delivery(Delivery::Byte);
    const QList<QByteArray> pieces = delivery.push("abc", 100);
    EXPECT_EQ(pieces, (QList<QByteArray>{"a", "b", "c"}));
    EXPECT_FALSE(delivery.holding());
    EXPECT_FALSE(delivery.due_us());
}

TEST(LineDeliveryTest, AsDueHandsOnWhatHasCrossedInOnePiece) {
    LineDelivery delivery(Delivery::AsDue);
    EXPECT_EQ(delivery.push("abc", 100), QList<QByteArray>{"abc"});
    EXPECT_FALSE(delivery.holding());
}

TEST(LineDeliveryTest, AFifoInterruptsAtItsTriggerLevelAndAfterFourByteTimesOfQuiet) {
    struct Case {
        Delivery how;
        qsizetype trigger;
    };
    for (const Case c : {Case{Delivery::Fifo8, 8}, Case{Delivery::Fifo14, 14}}) {
        SCOPED_TRACE(qPrintable(delivery_name(c.how)));
        const int bytes = 3 * static_cast<int>(c.trigger) + 5;
        const QList<Piece> pieces = deliver(c.how, k19200, bytes);
        ASSERT_EQ(pieces.size(), 4);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pieces[i].bytes, c.trigger);
            // Handed on as the trigger level's byte has crossed.
            EXPECT_EQ(pieces[i].at_us,
                      static_cast<qint64>(static_cast<double>((i + 1) * c.trigger) * k19200));
        }
        EXPECT_EQ(pieces[3].bytes, 5);
        const auto last_crossed = static_cast<double>(static_cast<qint64>(bytes * k19200));
        EXPECT_NEAR(static_cast<double>(pieces[3].at_us), last_crossed + 4 * k19200, 1.0);
    }
}

TEST(LineDeliveryTest, AUsbAdapterSendsFullPacketsOnAFastLineAndWhatCameIn16MsOnASlowOne) {
    // At 115200 bit/s 62 bytes take 5.4 ms: full packets, the rest after the latency timer.
    const QList<Piece> fast = deliver(Delivery::Usb, k115200, 150);
    ASSERT_EQ(fast.size(), 3);
    EXPECT_EQ(fast[0].bytes, kUsbPacketBytes);
    EXPECT_EQ(fast[1].bytes, kUsbPacketBytes);
    EXPECT_EQ(fast[2].bytes, 150 - 2 * kUsbPacketBytes);
    // The timer starts with the first byte of a packet, one byte time after the packet before.
    EXPECT_NEAR(static_cast<double>(fast[2].at_us - fast[1].at_us), kUsbLatencyUs + k115200, 1.0);

    // At 19200 bit/s the timer runs out first: pieces of about 31 bytes, 16 ms after the first
    // byte of each.
    const QList<Piece> slow = deliver(Delivery::Usb, k19200, 263);
    EXPECT_EQ(total(slow), 263);
    ASSERT_GE(slow.size(), 8);
    for (qsizetype i = 0; i + 1 < slow.size(); ++i) {
        EXPECT_GE(slow[i].bytes, 30);
        EXPECT_LE(slow[i].bytes, 31);
    }
    for (qsizetype i = 1; i < slow.size(); ++i) {
        const double gap = static_cast<double>(slow[i].at_us - slow[i - 1].at_us);
        EXPECT_GT(gap, kUsbLatencyUs);
        EXPECT_LT(gap, kUsbLatencyUs + k19200 + 1);
    }
}

TEST(LineDeliveryTest, AnUnpacedBurstGoesInTriggerSizedPiecesAndTheRestAtOnce) {
    LineDelivery delivery(Delivery::Fifo14);
    const QList<QByteArray> pieces = delivery.push(QByteArray(30, 'x'), 1000);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0].size(), 14);
    EXPECT_EQ(delivery.due_us(), 1000); // no quiet time on an unpaced line
    EXPECT_EQ(delivery.take_due(1000), QList<QByteArray>{QByteArray(2, 'x')});
    EXPECT_FALSE(delivery.holding());
}

TEST(LineDeliveryTest, BytesHeldPastTheirTimeGoBeforeTheNextOnes) {
    LineDelivery delivery(Delivery::Usb);
    EXPECT_TRUE(delivery.push("ab", 0).isEmpty());
    EXPECT_EQ(delivery.due_us(), kUsbLatencyUs);
    // The host was late to the timer: the held piece still goes first, on its own.
    EXPECT_EQ(delivery.push("c", kUsbLatencyUs + 500), QList<QByteArray>{"ab"});
    EXPECT_EQ(delivery.due_us(), 2 * kUsbLatencyUs + 500);
}

} // namespace
} // namespace korinte::sim
