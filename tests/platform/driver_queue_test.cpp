#include "platform/driver_queue.h"
#include "tests/platform/pty_pair.h"

#include <QTemporaryFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korinte {
namespace {

using korinte::testing::PtyPair;

// A handle that is no terminal has no driver queue to tell or to drain: it says it cannot
// tell, never that the queue is empty.
TEST(DriverQueueTest, OnlyATerminalTellsAndDrainsItsQueue) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const int terminal = ::open(pty.slave_path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    QTemporaryFile plain;
    ASSERT_TRUE(plain.open());
    const struct {
        const char* what;
        qintptr handle;
        qint64 queued;
        bool drained;
    } table[] = {
        {"a pseudo-terminal", terminal, 0, true},
        {"a plain file", plain.handle(), -1, false},
        {"no handle", -1, -1, false},
    };
    for (const auto& row : table) {
        EXPECT_EQ(driver_output_queue(row.handle), row.queued) << row.what;
        EXPECT_EQ(drain_driver(row.handle), row.drained) << row.what;
    }
    ::close(terminal);
}

// errno keeps whatever an earlier call left in it: a drain that succeeds ends there, even when
// an earlier call was interrupted by a signal.
TEST(DriverQueueTest, ADrainThatSucceedsEndsWhateverErrnoHeldBefore) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int terminal = ::open(pty.slave_path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        errno = EINTR;
        ::_exit(terminal >= 0 && drain_driver(terminal) ? 0 : 1);
    }
    int status = 0;
    pid_t ended = 0;
    for (int wait = 0; wait < 500 && ended == 0; ++wait) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the drain never returned";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace korinte
