/*
 * Checks when queued bytes come off a simulated serial line. The tests pass all times in as whole
 * microseconds, so no real clock is involved. A test pushes bytes at one moment, then asks when
 * they are due or takes what has crossed by a later one. Where a pace is wanted, set_byte_us comes
 * before the first push.
 */
#include "sim/core/paced_queue.h"

#include <gtest/gtest.h>

namespace korinte::sim {
namespace {

TEST(PacedQueueTest, UnpacedBytesCrossAtOnce) {
    PacedQueue q;
    q.push("abc", 5);
    EXPECT_EQ(q.due_us(3), 5);
    EXPECT_EQ(q.take_due(5), "abc");
    EXPECT_TRUE(q.empty());
}

TEST(PacedQueueTest, PacedBytesCrossOneByteTimeApartWithoutDrift) {
    PacedQueue q;
    q.set_byte_us(1000.0 * 10 / 19.2, 0); // 19200 bit/s, 10 bits a byte: 520.83 us
    q.push(QByteArray(1000, 'x'), 0);
    EXPECT_EQ(q.take_due(520), "");
    EXPECT_EQ(q.take_due(521).size(), 1);
    qsizetype got = 1;
    for (qint64 t = 600; t < 520834; t += 777)
        got += q.take_due(t).size();
    got += q.take_due(520834).size();
    EXPECT_EQ(got, 1000); // 1000 bytes take exactly 1000 byte times, however often polled
    EXPECT_NEAR(q.line_free_us(), 1000 * 1000.0 * 10 / 19.2, 1e-6);
}

// At 19200 bit/s the first byte has crossed after 520.83 us. Were it reported as due at 520, a
// host waking then would find nothing, so the due time has to round up to 521.
TEST(PacedQueueTest, EveryByteHasCrossedAtTheTimeItWasDueFor) {
    for (const double byte_us : {1e7 / 9600, 1.1e7 / 9600, 1e7 / 19200, 1e7 / 300}) {
        PacedQueue q;
        q.set_byte_us(byte_us, 0);
        q.push(QByteArray(2000, 'x'), 0);
        for (int i = 0; i < 2000; ++i) {
            const auto due = q.due_us(1);
            ASSERT_TRUE(due);
            ASSERT_EQ(q.take_due(*due).size(), 1) << byte_us << " byte " << i;
        }
    }
}

TEST(PacedQueueTest, AnIdleLineStartsAtThePush) {
    PacedQueue q;
    q.set_byte_us(1000, 0);
    q.push("a", 0);
    EXPECT_EQ(q.take_due(5000), "a");
    q.push("bc", 10'000);
    EXPECT_EQ(q.due_us(1), 11'000);
    EXPECT_EQ(q.due_us(2), 12'000);
    EXPECT_EQ(q.take_due(11'999), "b");
    // Bytes queued while the line is busy follow the ones before them.
    q.push("d", 11'999);
    EXPECT_EQ(q.due_us(2), 13'000);
}

TEST(PacedQueueTest, AHeldLineLetsNothingCrossUntilReleased) {
    PacedQueue q;
    q.set_byte_us(1000, 0);
    q.push("abcd", 0);
    EXPECT_EQ(q.take_due(2000), "ab");
    q.set_held(true, 2000);
    EXPECT_EQ(q.take_due(9000), "");
    EXPECT_FALSE(q.due_us(1));
    q.set_held(false, 9000);
    // The held time does not count towards a byte: c starts afresh at 9000 and has crossed at
    // 10'000, d at 11'000.
    EXPECT_EQ(q.due_us(1), 10'000);
    EXPECT_EQ(q.take_due(11'000), "cd");
}

} // namespace
} // namespace korinte::sim
