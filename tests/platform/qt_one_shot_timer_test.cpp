#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/system_clock.h"

#include <QElapsedTimer>
#include <QTime>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace korinte {
namespace {

class OneShotTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        timer.set_handler([this] {
            ++fired;
            fired_at = clock.monotonic_ms();
            pump.wake();
        });
    }
    // Lets events run for about ms milliseconds.
    void run_for(int ms) {
        const qint64 end = clock.monotonic_ms() + ms;
        // A single wait may end early, since the handler's own wake cuts it short, so the
        // remaining time is worked out afresh each round: after a firing at 40 of 120 ms, about 80
        // are left.
        for (qint64 now = clock.monotonic_ms(); now < end; now = clock.monotonic_ms())
            pump.wait_for_activity(static_cast<int>(end - now));
    }
    QtEventPump pump;
    SystemClock clock;
    QtOneShotTimer timer;
    int fired = 0;
    qint64 fired_at = 0;
};

TEST_F(OneShotTimerTest, FiresOnceAfterTheInterval) {
    const qint64 started = clock.monotonic_ms();
    timer.start(40);
    EXPECT_TRUE(timer.is_active());
    run_for(120);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.is_active());
    EXPECT_GE(fired_at - started, 39);
    EXPECT_LT(fired_at - started, 80);
}

TEST_F(OneShotTimerTest, RestartingRunsTheFullIntervalAgain) {
    const qint64 started = clock.monotonic_ms();
    timer.start(40);
    run_for(25);
    timer.start(40);
    run_for(120);
    EXPECT_EQ(fired, 1);
    // 25 ms run plus a fresh 40 make 65; the first start alone would have fired near 40.
    EXPECT_GE(fired_at - started, 64);
}

TEST_F(OneShotTimerTest, StoppedTimerNeverFires) {
    timer.start(20);
    timer.stop();
    EXPECT_FALSE(timer.is_active());
    run_for(60);
    EXPECT_EQ(fired, 0);
}

// Qt's coarse timers are moved by up to 5 % of their interval onto a shared wake-up, often an
// earlier one; a reply's time limit must never end early. Timers started at different moments
// meet different wake-ups, so among several a coarse one would show.
TEST_F(OneShotTimerTest, NoTimerEndsBeforeItsInterval) {
    constexpr int kInterval = 400;
    constexpr int kTimers = 8;
    std::vector<std::unique_ptr<QtOneShotTimer>> timers;
    std::vector<qint64> started(kTimers, 0);
    std::vector<qint64> ended(kTimers, 0);
    for (int i = 0; i < kTimers; ++i) {
        timers.push_back(std::make_unique<QtOneShotTimer>());
        timers.back()->set_handler([this, &ended, i] {
            ended[static_cast<size_t>(i)] = clock.monotonic_ms();
            pump.wake();
        });
        started[static_cast<size_t>(i)] = clock.monotonic_ms();
        timers.back()->start(kInterval);
        run_for(13);
    }
    run_for(kInterval + 150);
    for (size_t i = 0; i < started.size(); ++i) {
        ASSERT_NE(ended[i], 0) << "timer " << i << " never fired";
        EXPECT_GE(ended[i] - started[i], kInterval - 1) << "timer " << i;
    }
}

TEST(SystemClockTest, MonotonicClockFollowsAWaitAndTimeOfDayIsLocalTime) {
    SystemClock clock;
    QtEventPump pump;
    const qint64 before = clock.monotonic_ms();
    pump.wait_for_activity(30);
    EXPECT_GE(clock.monotonic_ms() - before, 29);

    const double of_day = clock.seconds_since_midnight();
    EXPECT_GE(of_day, 0.0);
    EXPECT_LT(of_day, 86400.0);
    const double reference = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    // Near midnight the two readings may sit on either side of it.
    const double difference = std::fabs(reference - of_day);
    // Readings of 86399.9 and 0.1 differ by 86399.8, yet lie 0.2 seconds apart.
    EXPECT_TRUE(difference < 1.0 || difference > 86399.0) << of_day << " vs " << reference;
}

} // namespace
} // namespace korinte
