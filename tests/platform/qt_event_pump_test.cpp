#include "platform/qt_event_pump.h"
#include "platform/qt_serial_port.h"
#include "tests/platform/pty_pair.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace korinte {
namespace {

// With a long guard only a wake-up can end these waits early, so the bounds can be loose.
constexpr int kLongGuardMs = 3000;
constexpr int kWellUnder = 1000;

qint64 timed_wait(QtEventPump& pump, int max_ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    pump.wait_for_activity(max_ms);
    return elapsed.elapsed();
}

TEST(QtEventPumpTest, WakeBeforeTheWaitEndsTheNextWaitAtOnceAndOnlyThatOne) {
    QtEventPump pump(kLongGuardMs);
    pump.wake();
    EXPECT_LT(timed_wait(pump, EventPump::kNoLimit), kWellUnder);
    // The wake-up was used up: the following wait runs to its limit.
    EXPECT_GE(timed_wait(pump, 30), 29);
}

TEST(QtEventPumpTest, LimitedWaitLastsItsLimit) {
    QtEventPump pump(kLongGuardMs);
    const qint64 elapsed = timed_wait(pump, 50);
    EXPECT_GE(elapsed, 49);
    EXPECT_LT(elapsed, 250);
}

TEST(QtEventPumpTest, WaitWithoutLimitEndsAtTheGuardInterval) {
    QtEventPump pump;
    const qint64 elapsed = timed_wait(pump, EventPump::kNoLimit);
    EXPECT_GE(elapsed, QtEventPump::kGuardMs - 1);
    EXPECT_LT(elapsed, QtEventPump::kGuardMs + 250);
}

TEST(QtEventPumpTest, ZeroLimitRunsPendingEventsAndReturns) {
    QtEventPump pump(kLongGuardMs);
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_LT(timed_wait(pump, 0), kWellUnder);
    EXPECT_TRUE(ran);
}

TEST(QtEventPumpTest, WakeFromAnEventEndsAWaitInProgress) {
    QtEventPump pump(kLongGuardMs);
    QTimer::singleShot(15, Qt::PreciseTimer, [&] { pump.wake(); });
    const qint64 elapsed = timed_wait(pump, EventPump::kNoLimit);
    EXPECT_GE(elapsed, 14);
    EXPECT_LT(elapsed, kWellUnder);
}

TEST(QtEventPumpTest, WakeEndsNestedWaitsTogether) {
    QtEventPump pump(kLongGuardMs);
    qint64 inner = -1;
    // A handler that itself waits, as a button pressed during a transfer would.
    // The wake is armed from inside the handler, so a late start on a loaded machine cannot
    // shorten the inner wait.
    QTimer::singleShot(5, Qt::PreciseTimer, [&] {
        QTimer::singleShot(20, Qt::PreciseTimer, [&] { pump.wake(); });
        inner = timed_wait(pump, EventPump::kNoLimit);
    });
    const qint64 outer = timed_wait(pump, EventPump::kNoLimit);
    EXPECT_GE(inner, 15);
    EXPECT_LT(inner, kWellUnder);
    EXPECT_LT(outer, kWellUnder);
}

TEST(QtEventPumpTest, ByteFromTheDeviceWakesAWaitingPump) {
    testing::PtyPair pty;
    testing::DosDevices devices;
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(devices.link(1, pty.slave_path()));
    QtEventPump pump(kLongGuardMs);
    QtSerialPort port(pump, devices.settings_folder());
    ASSERT_TRUE(port.open(1, {}).ok());
    pump.wait_for_activity(0); // uses up any wake-up the opening caused

    // Nothing but the port's readyRead can end this wait early: the timer only writes the byte.
    QTimer::singleShot(20, Qt::PreciseTimer, [&] { ASSERT_TRUE(pty.write_master("\x05")); });
    const qint64 elapsed = timed_wait(pump, EventPump::kNoLimit);
    EXPECT_EQ(port.bytes_available(), 1);
    EXPECT_EQ(port.read(1), QByteArray("\x05"));
    EXPECT_GE(elapsed, 19);
    EXPECT_LT(elapsed, kWellUnder);
}

} // namespace
} // namespace korinte
