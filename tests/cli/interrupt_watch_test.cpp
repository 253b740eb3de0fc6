// Ctrl-C as the command line sees it, in the test process: a signal counts from the moment it
// lands, also when no event loop has run since, and it ends a wait for the terminal at once.
#include "cli/interrupt.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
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

// A wait for the terminal sleeps in the kernel: a question left unanswered costs no processor.
TEST(InterruptWatchTest, AWaitForInputTakesNoProcessorTime) {
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    InterruptWatch watch({});
    std::thread typist([&] {
        ::usleep(500 * 1000);
        [[maybe_unused]] const ssize_t written = ::write(input[1], "y\n", 2);
    });
    timespec before{};
    timespec after{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    const bool answered = watch.wait_for_input(input[0]);
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    typist.join();
    EXPECT_TRUE(answered);
    const double cpu_ms = static_cast<double>(after.tv_sec - before.tv_sec) * 1e3 +
                          static_cast<double>(after.tv_nsec - before.tv_nsec) / 1e6;
    EXPECT_LT(cpu_ms, 50.0) << "the half-second wait kept the processor busy";
    ::close(input[0]);
    ::close(input[1]);
}

// A program started with its standard input closed (from a script's "<&-") gets descriptor 0
// for the pipe: Ctrl-C still counts, and the pipe's descriptors are given back.
TEST(InterruptWatchDeathTest, ASignalCountsWhenThePipeIsDescriptorZero) {
    EXPECT_EXIT(
        {
            ::close(STDIN_FILENO);
            {
                InterruptWatch watch({});
                if (::fcntl(STDIN_FILENO, F_GETFD) < 0)
                    ::_exit(4); // the pipe is elsewhere: the case is not made
                ::raise(SIGINT);
                if (!watch.interrupted())
                    ::_exit(3);
            }
            ::_exit(::fcntl(STDIN_FILENO, F_GETFD) < 0 && errno == EBADF ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

// In a child of a death test: a question with its answer waiting, asked by a watch that could
// not make its pipe (no descriptor left); the child's exit code says how the wait ended.
[[noreturn]] void ask_without_a_pipe() {
    ::alarm(5); // a wait that never ends fails by the alarm
    int input[2];
    if (::pipe(input) != 0 || ::write(input[1], "y\n", 2) != 2)
        ::_exit(4);
    const int free_fd = ::dup(input[0]);
    ::close(free_fd);
    rlimit none_left{};
    none_left.rlim_cur = none_left.rlim_max = static_cast<rlim_t>(free_fd);
    if (::setrlimit(RLIMIT_NOFILE, &none_left) != 0)
        ::_exit(4);
    InterruptWatch watch({});
    if (!watch.wait_for_input(input[0]))
        ::_exit(3);
    ::_exit(watch.interrupted() ? 5 : 0);
}

// Without a pipe there is no signal to watch, and a question still takes its answer.
TEST(InterruptWatchDeathTest, WithoutItsPipeAWaitStillEndsWithTheInput) {
    EXPECT_EXIT(ask_without_a_pipe(), ::testing::ExitedWithCode(0), "");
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
