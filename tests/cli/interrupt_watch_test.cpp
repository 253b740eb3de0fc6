// Ctrl-C as the command line sees it, in the test process: a signal counts from the moment it
// lands, also when no event loop has run since, and it ends a wait for the terminal at once.
#include "cli/interrupt.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace korinte::cli {
namespace {

TEST(InterruptWatchTest, ASignalNoEventLoopHasSeenStillCounts) {
    int called = 0;
    InterruptWatch watch([&] { ++called; });
    EXPECT_FALSE(watch.interrupted());
    ASSERT_EQ(::raise(SIGINT), 0);
    // As when a time-out ends the wait just as the signal lands: no event has run since.
    EXPECT_TRUE(watch.interrupted());
    EXPECT_EQ(called, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(watch.interrupted());
    EXPECT_EQ(called, 1);
}

TEST(InterruptWatchTest, ASignalEndsAWaitForInput) {
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    InterruptWatch watch({});
    ASSERT_EQ(::write(input[1], "y\n", 2), 2);
    EXPECT_TRUE(watch.wait_for_input(input[0]));
    char taken[2];
    ASSERT_EQ(::read(input[0], taken, 2), 2);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_FALSE(watch.wait_for_input(input[0])); // nothing to read: only the signal ends it
    EXPECT_TRUE(watch.interrupted());
    ::close(input[0]);
    ::close(input[1]);
}

TEST(InterruptWatchDeathTest, TheSecondSignalEndsTheProgramAtOnce) {
    EXPECT_EXIT(
        {
            InterruptWatch watch({});
            ::raise(SIGINT);
            ::raise(SIGTERM); // no event loop runs: a program stuck in a call
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// Ctrl-C twice is the usual way out of a program that does not react: whichever of the two
// signals comes first, the second ends it by its own signal.
TEST(InterruptWatchDeathTest, AnySecondSignalEndsAStuckProgram) {
    const struct {
        int first;
        int second;
    } cases[] = {{SIGINT, SIGINT}, {SIGTERM, SIGINT}, {SIGTERM, SIGTERM}};
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                InterruptWatch watch({});
                ::raise(c.first);
                if (!watch.interrupted())
                    ::_exit(3); // the first signal must count, not end the program
                ::raise(c.second);
                ::_exit(0);
            },
            ::testing::KilledBySignal(c.second), "")
            << c.first << " then " << c.second;
    }
}

} // namespace
} // namespace korinte::cli
