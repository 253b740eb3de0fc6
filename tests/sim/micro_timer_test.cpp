#include "sim/program/micro_timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace korinte::sim {
namespace {

// Runs the event loop until the timer has fired or a second has passed.
bool run_until_fired(const bool& fired) {
    QElapsedTimer limit;
    limit.start();
    while (!fired && limit.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return fired;
}

TEST(MicroTimer, FiresAfterItsDelayWithoutRoundingToWholeMilliseconds) {
    bool fired = false;
    qint64 fired_ns = 0;
    QElapsedTimer clock;
    MicroTimer timer([&] {
        fired = true;
        fired_ns = clock.nsecsElapsed();
    });
    if (!timer.precise())
        GTEST_SKIP() << "no timerfd on this system";
    std::vector<double> late_us;
    for (int i = 0; i < 21; ++i) {
        fired = false;
        clock.start();
        timer.start(300);
        ASSERT_TRUE(run_until_fired(fired));
        const double after_us = static_cast<double>(fired_ns) / 1000.0;
        EXPECT_GE(after_us, 300.0) << "fired early";
        late_us.push_back(after_us - 300.0);
    }
    // A millisecond timer would fire 0.7 ms late at the least, every time; on a busy machine
    // some wake-ups are late, but not all of them.
    EXPECT_LT(*std::min_element(late_us.begin(), late_us.end()), 500.0);
}

TEST(MicroTimer, ARestartReplacesThePendingTimeAndAStopCancelsIt) {
    int fired = 0;
    MicroTimer timer([&] { ++fired; });
    QElapsedTimer clock;
    clock.start();
    timer.start(200'000);
    timer.start(1'000); // replaces the 200 ms
    bool done = false;
    MicroTimer watch([&] { done = true; });
    watch.start(50'000);
    ASSERT_TRUE(run_until_fired(done));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.is_active());

    timer.start(1'000);
    timer.stop();
    done = false;
    watch.start(20'000);
    ASSERT_TRUE(run_until_fired(done));
    EXPECT_EQ(fired, 1) << "a stopped timer fired";
}

TEST(MicroTimer, AnExpiryNotYetSeenDoesNotFireAfterAStop) {
    int fired = 0;
    MicroTimer timer([&] { ++fired; });
    timer.start(0);
    // The expiry is there, but the event loop has not seen it yet.
    QElapsedTimer spin;
    spin.start();
    while (spin.nsecsElapsed() < 2'000'000) {
    }
    timer.stop();
    bool done = false;
    MicroTimer watch([&] { done = true; });
    watch.start(10'000);
    ASSERT_TRUE(run_until_fired(done));
    EXPECT_EQ(fired, 0);
}

} // namespace
} // namespace korinte::sim
