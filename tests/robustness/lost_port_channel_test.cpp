// The channel's waits on a port that closes under them (the device went away), in virtual time.

#include "tests/support/virtual_world.h"

#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

// Each test starts with an open port. w.port.close() acts as the device's side,
// w.channel.close_port() as the program's.
class LostPortTest : public ::testing::Test {
protected:
    LostPortTest() { EXPECT_TRUE(w.channel.init_port(0)); }
    VirtualWorld w;
};

// The close comes at 700 ms of virtual time; a clock at exactly 700 shows that the wait ended with
// it and not at a later limit.
TEST_F(LostPortTest, AWaitWithoutLimitEndsWhenThePortCloses) {
    w.scheduler.schedule_at(700, [this] { w.port.close(); });
    EXPECT_FALSE(w.channel.wait_input(1));
    EXPECT_TRUE(w.flags.timed_out);
    EXPECT_TRUE(w.channel.port_lost());
    EXPECT_EQ(w.scheduler.now_ms(), 700);
}

TEST_F(LostPortTest, BytesThatArrivedBeforeTheCloseAreStillRead) {
    w.port.deliver("AB");
    w.port.close();
    EXPECT_TRUE(w.channel.wait_input(2));
    EXPECT_FALSE(w.flags.timed_out);
}

TEST_F(LostPortTest, AWriteTheClosedPortRefusesSetsTimedOut) {
    w.port.close();
    w.channel.send_text("x");
    EXPECT_TRUE(w.flags.timed_out);
}

// port_lost() stays false after the program's own close, and a send is then dropped without
// setting timed_out.
TEST_F(LostPortTest, APortClosedByTheProgramIsNoLostPort) {
    w.channel.close_port();
    EXPECT_FALSE(w.channel.port_lost());
    w.channel.send_text("x");
    EXPECT_FALSE(w.flags.timed_out);
    ASSERT_TRUE(w.channel.init_port(0));
    EXPECT_FALSE(w.channel.port_lost());
}

} // namespace
} // namespace korinte::testing
